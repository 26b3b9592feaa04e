#pragma once

#include "capture/BmpFile.h"
#include "capture/PixelPack.h"

#include <cstddef>
#include <span>

namespace capture {

// One monitor's picture as the compositor handed it over: rows of four-byte pixels.
struct Frame {
    const unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;  // bytes from one row to the next
    PixelOrder order = PixelOrder::Bgrx;
};

// A rectangle of the picture, in its pixels (the X root's coordinates).
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct PlacedFrame {
    Frame frame;
    Area area;  // where the monitor lies on the screen
};

// Puts each frame into the picture at its area, scaled to the area's size where they differ (a
// monitor of scale 2 sends twice the pixels of its place on the X screen), each pixel the frame's
// nearest. What no frame covers is black; parts of an area beyond the picture are left out.
void composeFrames(std::span<const PlacedFrame> frames, BmpFile& picture);

}  // namespace capture
