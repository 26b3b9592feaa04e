#include "capture/FrameComposer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace capture {
namespace {

using Colour = std::uint32_t;  // 0xRRGGBB

// A frame's pixels in memory, made from a colour for each pixel; `pad` bytes end each row.
struct FrameBytes {
  std::vector<unsigned char> bytes;
  Frame frame;

  FrameBytes(int width, int height, PixelOrder order, int pad, const std::function<Colour(int, int)>& colour,
             unsigned char fourth = 0x5A) {
    const std::size_t stride = std::size_t(width) * 4 + std::size_t(pad);
    bytes.assign(stride * std::size_t(height), 0xEE);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Colour c = colour(x, y);
        unsigned char* p = bytes.data() + std::size_t(y) * stride + std::size_t(x) * 4;
        const unsigned char r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
        p[0] = order == PixelOrder::Bgrx ? b : r;
        p[1] = g;
        p[2] = order == PixelOrder::Bgrx ? r : b;
        p[3] = fourth;
      }
    frame = {bytes.data(), width, height, stride, order};
  }
};

Colour PixelOf(BmpFile& picture, int x, int y) {
  const unsigned char* p = picture.row(y) + std::size_t(x) * 3;
  return Colour(p[2]) << 16 | Colour(p[1]) << 8 | p[0];
}

// A colour that tells every pixel apart: its column and row, and which frame it came from.
std::function<Colour(int, int)> Pattern(int frame) {
  return [frame](int x, int y) { return Colour(frame) << 20 | Colour(y & 0x3FF) << 10 | Colour(x & 0x3FF); };
}

TEST(FrameComposer, PutsEachPixelInPlaceWhateverTheOrderAndStride) {
  struct Case {
    const char* name;
    PixelOrder order;
    int pad;
    unsigned char fourth;
  };
  // BGRA and RGBA arrive as the x orders: their alpha byte is not a colour of the screen.
  const Case cases[] = {{"BGRx", PixelOrder::Bgrx, 0, 0},
                        {"BGRA", PixelOrder::Bgrx, 0, 0x80},
                        {"RGBx", PixelOrder::Rgbx, 0, 0},
                        {"RGBA with padded rows", PixelOrder::Rgbx, 12, 0xFF},
                        {"BGRx with padded rows", PixelOrder::Bgrx, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 37 columns: the fast packing's four-pixel steps and the plain loop's rest both run.
    FrameBytes frame(37, 9, c.order, c.pad, Pattern(1), c.fourth);
    BmpFile picture(37, 9);
    const PlacedFrame placed[] = {{frame.frame, {0, 0, 37, 9}}};
    composeFrames(placed, picture);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 37; ++x) ASSERT_EQ(PixelOf(picture, x, y), Pattern(1)(x, y)) << x << "," << y;
  }
}

TEST(FrameComposer, PlacesMonitorsAtTheirPositionsAndBlacksOutWhatNoneCovers) {
  // A wide monitor on the left and a smaller one right of it, lower down; below the smaller one
  // no monitor shows, and the picture held something from before there.
  FrameBytes left(40, 30, PixelOrder::Bgrx, 0, Pattern(1));
  FrameBytes right(20, 10, PixelOrder::Rgbx, 8, Pattern(2));
  BmpFile picture(60, 30);
  for (int y = 0; y < 30; ++y) std::fill_n(picture.row(y), 60 * 3, 0x77);
  const PlacedFrame placed[] = {{left.frame, {0, 0, 40, 30}}, {right.frame, {40, 5, 20, 10}}};
  composeFrames(placed, picture);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      Colour expected = 0;
      if (x < 40)
        expected = Pattern(1)(x, y);
      else if (y >= 5 && y < 15)
        expected = Pattern(2)(x - 40, y - 5);
      ASSERT_EQ(PixelOf(picture, x, y), expected) << x << "," << y;
    }
}

TEST(FrameComposer, LeavesOutWhatLiesBeyondThePicture) {
  // A monitor that reaches past the top-left corner and one past the bottom-right: only their
  // parts on the picture are drawn, from the right pixels.
  FrameBytes first(10, 10, PixelOrder::Bgrx, 0, Pattern(1));
  FrameBytes second(10, 10, PixelOrder::Bgrx, 0, Pattern(2));
  BmpFile picture(12, 12);
  const PlacedFrame placed[] = {{first.frame, {-4, -3, 10, 10}}, {second.frame, {6, 7, 10, 10}}};
  composeFrames(placed, picture);
  EXPECT_EQ(PixelOf(picture, 0, 0), Pattern(1)(4, 3));
  EXPECT_EQ(PixelOf(picture, 5, 6), Pattern(1)(9, 9));
  EXPECT_EQ(PixelOf(picture, 6, 7), Pattern(2)(0, 0));
  EXPECT_EQ(PixelOf(picture, 11, 11), Pattern(2)(5, 4));
  EXPECT_EQ(PixelOf(picture, 11, 0), 0u);
  EXPECT_EQ(PixelOf(picture, 0, 11), 0u);
}

TEST(FrameComposer, ScalesAMonitorOfScaleTwoToItsPlaceOnTheScreen) {
  // A HiDPI monitor sends 2 device pixels a side for each pixel of its place on the X screen:
  // each picture pixel is the top-left one of its two by two.
  FrameBytes hidpi(40, 20, PixelOrder::Bgrx, 16, Pattern(3));
  FrameBytes plain(10, 10, PixelOrder::Bgrx, 0, Pattern(4));
  BmpFile picture(30, 10);
  const PlacedFrame placed[] = {{hidpi.frame, {0, 0, 20, 10}}, {plain.frame, {20, 0, 10, 10}}};
  composeFrames(placed, picture);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(PixelOf(picture, x, y), Pattern(3)(2 * x, 2 * y)) << x << "," << y;
    for (int x = 20; x < 30; ++x) ASSERT_EQ(PixelOf(picture, x, y), Pattern(4)(x - 20, y)) << x << "," << y;
  }
}

TEST(FrameComposer, AMonitorWithoutAFrameLeavesItsPlaceBlack) {
  FrameBytes shown(8, 8, PixelOrder::Bgrx, 0, Pattern(1));
  BmpFile picture(16, 8);
  const PlacedFrame placed[] = {{shown.frame, {0, 0, 8, 8}}, {Frame{}, {8, 0, 8, 8}}};
  composeFrames(placed, picture);
  EXPECT_EQ(PixelOf(picture, 7, 7), Pattern(1)(7, 7));
  EXPECT_EQ(PixelOf(picture, 8, 0), 0u);
  EXPECT_EQ(PixelOf(picture, 15, 7), 0u);
}

}  // namespace
}  // namespace capture
