#include "capture/CursorMeta.h"

#include <gtest/gtest.h>
#include <spa/buffer/meta.h>

#include <vector>

namespace capture {
namespace {

// Cursor metadata as a stream's buffer holds it: the cursor, then room for a bitmap.
std::vector<unsigned char> Meta(std::uint32_t id, int x, int y) {
  std::vector<unsigned char> bytes(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + 64, 0);
  auto* cursor = reinterpret_cast<spa_meta_cursor*>(bytes.data());
  cursor->id = id;
  cursor->position = {x, y};
  return bytes;
}

TEST(CursorMeta, PlacesThePointerOnTheXScreen) {
  struct Case {
    const char* name;
    int x, y;
    int frameWidth, frameHeight;
    Area place;
    PointerReport::Kind kind;
    int screenX, screenY;
  };
  const Case cases[] = {
      {"the only monitor", 500, 600, 1920, 1080, {0, 0, 1920, 1080}, PointerReport::At, 500, 600},
      {"its last pixel", 1919, 1079, 1920, 1080, {0, 0, 1920, 1080}, PointerReport::At, 1919, 1079},
      {"a monitor right of another", 10, 20, 1280, 1024, {1920, 56, 1280, 1024}, PointerReport::At, 1930, 76},
      {"a monitor of scale 2", 1001, 401, 2560, 1600, {1920, 0, 1280, 800}, PointerReport::At, 2420, 200},
      {"left of the frame", -1, 10, 1920, 1080, {0, 0, 1920, 1080}, PointerReport::Away, 0, 0},
      {"below the frame", 10, 1080, 1920, 1080, {0, 0, 1920, 1080}, PointerReport::Away, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = Meta(1, c.x, c.y);
    const PointerReport report = readCursor(bytes.data(), bytes.size(), c.frameWidth, c.frameHeight, c.place);
    EXPECT_EQ(report.kind, c.kind);
    if (c.kind == PointerReport::At) {
      EXPECT_EQ(report.x, c.screenX);
      EXPECT_EQ(report.y, c.screenY);
    }
  }
}

TEST(CursorMeta, SaysNothingWithoutNewMetadata) {
  const Area place{0, 0, 100, 100};
  // Id 0: nothing new in this frame, wherever the fields point.
  const auto unchanged = Meta(0, 5, 5);
  EXPECT_EQ(readCursor(unchanged.data(), unchanged.size(), 100, 100, place).kind, PointerReport::Unchanged);
  // Too small to hold a cursor, none at all, or a frame whose size is not known yet.
  const auto valid = Meta(1, 5, 5);
  EXPECT_EQ(readCursor(valid.data(), sizeof(spa_meta_cursor) - 1, 100, 100, place).kind, PointerReport::Unchanged);
  EXPECT_EQ(readCursor(nullptr, 0, 100, 100, place).kind, PointerReport::Unchanged);
  EXPECT_EQ(readCursor(valid.data(), valid.size(), 0, 0, place).kind, PointerReport::Unchanged);
}

}  // namespace
}  // namespace capture
