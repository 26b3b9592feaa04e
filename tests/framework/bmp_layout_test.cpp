/*
 * Tests how plain 24- and 32-bit BMP files are read: PlainBmpLayout takes the header apart into
 * width, rows, stride and row offsets, PlaceRows copies runs of file rows into a buffer, and
 * GeneralReaderMayTake decides which other files may go to the general reader. Pictures come from
 * MakeBmp with pixels given by ColourAt, and Poke alters header bytes to build odd or lying files.
 * PixelStore::Reuse is tested for handing back a held store only when nothing else holds it.
 */
#include "framework/BmpLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "framework/PixelStore.h"
#include "support/BmpBytes.h"

namespace fw {
namespace {

using testing_bmp::ColourAt;
using testing_bmp::MakeBmp;
using testing_bmp::Poke;

// Pixels are stored blue, green, red and, at 32 bits, alpha, so bytes 10 20 30 read as 0x302010
// and a 24-bit pixel has a zero top byte.
std::uint32_t PixelOf(const BmpLayout& layout, const std::vector<std::uint8_t>& rows, int x, int y) {
  const std::uint8_t* p =
      rows.data() + std::size_t(y) * layout.stride + std::size_t(x) * std::size_t(layout.bits / 8);
  std::uint32_t v = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
  if (layout.bits == 32) v |= std::uint32_t(p[3]) << 24;
  return v;
}

// Output row y must always be picture row y, whether the file stores rows top-down or bottom-up
// and in whatever order the runs are placed.
TEST(BmpLayout, PutsEveryRowInPlaceWhateverRowsAreAskedFor) {
  struct Layout {
    int bits;
    bool topDown;
    int gap;
  };
  const Layout layouts[] = {{24, true, 0}, {24, false, 0}, {32, true, 0}, {32, false, 0},
                            {24, false, 3}, {32, true, 2},  {32, false, 1}};
  struct Rows {
    int from;
    int count;
  };
  // All at once, one at a time from either end, and runs that start and end inside the picture.
  const std::vector<std::vector<Rows>> orders = {{{0, 5}},
                                                 {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}},
                                                 {{4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}},
                                                 {{1, 3}, {0, 1}, {4, 1}}};
  for (const Layout& l : layouts) {
    // At 24 bits, 21 bytes per row round up to a stride of 24; at 32 bits, 28 bytes need no
    // padding.
    const auto file = MakeBmp(7, 5, l.bits, l.topDown, l.gap);  // 7 * 3 bytes: rows padded
    const std::optional<BmpLayout> layout = PlainBmpLayout(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, 7);
    EXPECT_EQ(layout->rows, 5);
    EXPECT_EQ(layout->FileSize(), file.size());
    for (const auto& order : orders) {
      SCOPED_TRACE(testing::Message() << l.bits << " bits, " << (l.topDown ? "top-down" : "bottom-up")
                                      << ", gap " << l.gap << ", first rows " << order[0].from);
      // Filling with 0xEE makes any byte PlaceRows fails to write show up as a wrong pixel.
      std::vector<std::uint8_t> rows(layout->stride * 5, 0xEE);
      for (const Rows& r : order) {
        // The run's bytes lie together in the file, from the row nearest its start.
        const int nearest = l.topDown ? r.from : r.from + r.count - 1;
        PlaceRows(*layout, r.from, r.count, file.data() + layout->RowAt(nearest), rows.data());
      }
      // At 32 bits every placed pixel must have its top byte 0xFF; at 24 bits there is none to
      // compare.
      const std::uint32_t opaque = l.bits == 32 ? 0xFF000000u : 0;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
          ASSERT_EQ(PixelOf(*layout, rows, x, y), ColourAt(x, y) | opaque) << x << "," << y;
    }
  }
}

// Offset 28 holds the bits per pixel and 30 the compression (3 is bitfields); these, a PNG and a
// five-byte BMP are refused as plain yet still go to the general reader.
TEST(BmpLayout, OtherKindsAreNoPlainPicture) {
  auto sixteen = MakeBmp(4, 2, 32, true);
  Poke(sixteen, 28, 16, 2);
  auto bitfields = MakeBmp(4, 2, 32, true);
  Poke(bitfields, 30, 3);
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  const std::vector<std::uint8_t> shortBmp = {'B', 'M', 1, 2, 3};
  for (const auto& file : {sixteen, bitfields, png, shortBmp}) {
    EXPECT_FALSE(PlainBmpLayout(file));
    EXPECT_TRUE(GeneralReaderMayTake(file));
  }
}

TEST(BmpLayout, HeadersThatLieGiveNoPictureToRead) {
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int bytes;
  };
  // Offsets are the pixel offset at 10, the info header size at 14, the width at 18 and the height
  // at 22; the most negative height has no positive counterpart in 32 bits.
  const Case cases[] = {
      {"pixels far beyond the data", 10, 0x7FFFFFF0, 4},
      {"pixels inside the header", 10, 20, 4},
      {"an info header too small", 14, 12, 4},
      {"no width", 18, 0, 4},
      {"a negative width", 18, 0xFFFFFFF9, 4},
      {"a width beyond any picture", 18, 40000, 4},
      {"no rows", 22, 0, 4},
      {"the most negative height", 22, 0x80000000, 4},
      {"more rows than sent", 22, 30000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = MakeBmp(7, 5, 32, false);
    Poke(file, c.at, c.value, c.bytes);
    const std::optional<BmpLayout> layout = PlainBmpLayout(file);
    // A layout is still accepted when its FileSize shows it needs more bytes than the file has.
    EXPECT_TRUE(!layout || layout->FileSize() > file.size());
  }
}

// A 16-bit file goes only to the general reader, which is refused while its pixel offset lies at
// or beyond the file's end, and accepted at 54, just past a 14-byte file header and a 40-byte info
// header.
TEST(BmpLayout, TheGeneralReaderIsNotGivenPixelsBeyondTheEnd) {
  auto lying = MakeBmp(4, 2, 16, false);
  Poke(lying, 10, 0x7FFFFFF0);
  EXPECT_FALSE(GeneralReaderMayTake(lying));
  Poke(lying, 10, std::uint32_t(lying.size()));
  EXPECT_FALSE(GeneralReaderMayTake(lying));
  Poke(lying, 10, 54);
  EXPECT_TRUE(GeneralReaderMayTake(lying));
}

// Reuse returns the store in kept only when no caller holds it and it is large enough; 64 MiB is
// more than the free store can hold, so a new one is given.
TEST(PixelStore, IsReusedOnlyWhenNobodyHoldsIt) {
  std::shared_ptr<PixelStore> kept;
  std::shared_ptr<PixelStore> first = PixelStore::Reuse(kept, 1000);
  ASSERT_TRUE(first);
  {
    std::shared_ptr<PixelStore> second = PixelStore::Reuse(kept, 1000);
    EXPECT_NE(second, first);  // the first picture's rows stay its own
  }
  first.reset();
  const PixelStore* free = kept.get();
  EXPECT_EQ(PixelStore::Reuse(kept, 1000).get(), free);
  EXPECT_NE(PixelStore::Reuse(kept, std::size_t(64) << 20).get(), free);  // too small now
}

}  // namespace
}  // namespace fw
