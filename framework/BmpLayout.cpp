/*
 * Decides from a BMP's header whether its rows can be copied straight into a picture, then copies
 * them top-down; PlaceRows relies on the layout that PlainBmpLayout checked, and
 * GeneralReaderMayTake screens the bytes the general reader gets.
 */
#include "framework/BmpLayout.h"

#include <cstring>

namespace fw {

namespace {

// Reads `size` bytes from `at` as a little-endian number, building it from the last byte back.
std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | b[at + std::size_t(i)];
  return v;
}

}  // namespace

std::optional<BmpLayout> PlainBmpLayout(std::span<const std::uint8_t> head) {
  constexpr std::size_t kFileHeader = 14;
  constexpr std::uint32_t kUncompressed = 0;
  constexpr std::int64_t kLargestSide = 32767;
  if (head.size() < kBmpHeadSize || head[0] != 'B' || head[1] != 'M') return std::nullopt;
  const std::uint32_t pixelsAt = Le(head, 10, 4);
  const std::uint32_t infoSize = Le(head, 14, 4);
  // Width and height are signed 32-bit fields, and a negative height marks top-down rows.
  const std::int64_t width = std::int32_t(Le(head, 18, 4));
  const std::int64_t height = std::int32_t(Le(head, 22, 4));
  const std::uint32_t bits = Le(head, 28, 2);
  const std::uint32_t compression = Le(head, 30, 4);
  const std::int64_t rows = height < 0 ? -height : height;
  if (infoSize < 40 || std::uint64_t(pixelsAt) < kFileHeader + std::uint64_t(infoSize) ||
      (bits != 24 && bits != 32) || compression != kUncompressed || width < 1 ||
      width > kLargestSide || rows < 1 || rows > kLargestSide)
    return std::nullopt;
  BmpLayout layout;
  layout.pixelsAt = pixelsAt;
  layout.width = int(width);
  layout.rows = int(rows);
  layout.bits = int(bits);
  // Rows are padded to a multiple of 4 bytes. For example, width 3 at 24 bits gives 9 bytes, which
  // pad to 12.
  layout.stride = (std::size_t(width) * bits / 8 + 3) / 4 * 4;
  layout.topDown = height < 0;
  return layout;
}

void PlaceRows(const BmpLayout& layout, int from, int count, const std::uint8_t* file,
               std::uint8_t* to) {
  const std::size_t stride = layout.stride;
  for (int i = 0; i < count; ++i) {
    // Bottom-up: the file's first row is the picture's last.
    const int fileRow = layout.topDown ? i : count - 1 - i;
    std::uint8_t* row = to + std::size_t(from + i) * stride;
    std::memcpy(row, file + std::size_t(fileRow) * stride, stride);
    if (layout.bits != 32) continue;
    // Sets the fourth byte of each 32-bit pixel, at offsets 3, 7, 11 and so on.
    for (std::size_t x = 3; x < stride; x += 4) row[x] = 0xFF;
  }
}

bool GeneralReaderMayTake(std::span<const std::uint8_t> bytes) {
  // Refuses only a BMP whose pixel offset reaches or passes the end of its bytes.
  return !(bytes.size() >= kBmpHeadSize && bytes[0] == 'B' && bytes[1] == 'M' &&
           Le(bytes, 10, 4) >= bytes.size());
}

}  // namespace fw
