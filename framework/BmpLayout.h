#pragma once
// The layout of a plain BMP, the form screen pictures are handed over in: uncompressed 24- or
// 32-bit rows, which go straight into a picture's top-down rows. Any other kind is left to a
// general reader.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace fw {

struct BmpLayout {
  std::size_t pixelsAt = 0;  // where the first row starts in the file
  int width = 0;
  int rows = 0;
  int bits = 0;            // 24 or 32
  std::size_t stride = 0;  // bytes a row, padded to 4
  bool topDown = false;
  std::size_t FileSize() const { return pixelsAt + stride * std::size_t(rows); }
  // Where the picture's row y (0 at the top) starts in the file.
  std::size_t RowAt(int y) const {
    return pixelsAt + stride * std::size_t(topDown ? y : rows - 1 - y);
  }
};

// The file header and the smallest info header: all that a plain BMP's layout needs.
inline constexpr std::size_t kBmpHeadSize = 54;

// The layout of an uncompressed 24- or 32-bit BMP from its first kBmpHeadSize bytes or more;
// nothing for any other kind of file, or for a header whose numbers cannot hold.
std::optional<BmpLayout> PlainBmpLayout(std::span<const std::uint8_t> head);

// Copies the picture's rows [from, from + count) out of `file`, the file's bytes from
// layout.RowAt of the row nearest the file's start, into top-down rows at `to`, layout.stride
// bytes apart; a 32-bit pixel's fourth byte (0 from screens) becomes 0xFF.
void PlaceRows(const BmpLayout& layout, int from, int count, const std::uint8_t* file,
               std::uint8_t* to);

// Whether a general reader may be given these bytes: not if they are a BMP whose pixels would
// start beyond its end, where it would read other memory's bytes in their place.
bool GeneralReaderMayTake(std::span<const std::uint8_t> bytes);

}  // namespace fw
