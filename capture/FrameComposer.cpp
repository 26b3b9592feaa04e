/*
 * Builds one picture from the monitors' frames. The picture is first blacked out unless the frames
 * tile it exactly. Each frame is then clipped to the picture and copied row by row: directly when
 * its size equals its area, and by nearest-pixel sampling otherwise.
 */
#include "capture/FrameComposer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace capture {

namespace {

// The part of the area inside the picture; empty (width or height 0) when none is.
Area clip(const Area& area, int width, int height)
{
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    // The sum is done in long, so an area near the int limit does not overflow before it is
    // clamped.
    const int right = std::min<long>(long(area.x) + area.width, width);
    const int bottom = std::min<long>(long(area.y) + area.height, height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

bool overlap(const Area& a, const Area& b)
{
    // Ranges are half-open, so areas that only touch at an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Whether the frames' areas tile the whole picture, so no pixel is left from the last picture.
bool coverWhole(std::span<const PlacedFrame> frames, int width, int height)
{
    std::vector<Area> parts;
    long long covered = 0;
    for (const PlacedFrame& placed : frames) {
        if (placed.frame.width <= 0 || placed.frame.height <= 0)
            continue;
        const Area part = clip(placed.area, width, height);
        for (const Area& other : parts)
            if (overlap(part, other))
                return false;
        // Because no two parts overlap, their summed areas equal the picture's only when together
        // they cover all of it; for example, two 1920x1080 frames side by side fill a 3840x1080
        // picture.
        covered += (long long)part.width * part.height;
        parts.push_back(part);
    }
    return covered == (long long)width * height;
}

void putSameSize(const PlacedFrame& placed, const Area& part, BmpFile& picture)
{
    const Frame& frame = placed.frame;
    const int dx = part.x - placed.area.x;
    for (int y = part.y; y < part.y + part.height; ++y) {
        // dx skips the frame columns clipped off on the left; rows likewise start at the clipped
        // top.
        const unsigned char* in = frame.pixels + std::size_t(y - placed.area.y) * frame.stride + std::size_t(dx) * 4;
        packPixels(in, picture.row(y) + std::size_t(part.x) * 3, std::size_t(part.width), frame.order);
    }
}

void putScaled(const PlacedFrame& placed, const Area& part, BmpFile& picture)
{
    const Frame& frame = placed.frame;
    const Area& area = placed.area;
    // Red's byte index is 2 in BGRx order and 0 in RGBx, so each pixel is written blue, green,
    // red, the byte order of BMP rows.
    const int red = frame.order == PixelOrder::Bgrx ? 2 : 0;
    // Each column's source byte, worked out once for all rows.
    std::vector<std::size_t> columns(std::size_t(part.width));
    // Picks the nearest source column: a 1920-wide area showing a 3840-wide frame reads column 2*x
    // for output column x, times four bytes.
    for (int x = 0; x < part.width; ++x)
        columns[std::size_t(x)] = std::size_t(std::int64_t(part.x + x - area.x) * frame.width / area.width) * 4;
    for (int y = part.y; y < part.y + part.height; ++y) {
        const std::size_t sourceRow = std::size_t(std::int64_t(y - area.y) * frame.height / area.height);
        const unsigned char* in = frame.pixels + sourceRow * frame.stride;
        unsigned char* out = picture.row(y) + std::size_t(part.x) * 3;
        for (const std::size_t column : columns) {
            const unsigned char* pixel = in + column;
            *out++ = pixel[2 - red];
            *out++ = pixel[1];
            *out++ = pixel[red];
        }
    }
}

}  // namespace

void composeFrames(std::span<const PlacedFrame> frames, BmpFile& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    // Clearing is skipped when the frames tile the picture, since every pixel is then overwritten.
    if (!coverWhole(frames, width, height))
        for (int y = 0; y < height; ++y)
            std::memset(picture.row(y), 0, std::size_t(width) * 3);
    for (const PlacedFrame& placed : frames) {
        if (placed.frame.width <= 0 || placed.frame.height <= 0)
            continue;
        const Area part = clip(placed.area, width, height);
        if (part.width == 0 || part.height == 0)
            continue;
        if (placed.area.width == placed.frame.width && placed.area.height == placed.frame.height)
            putSameSize(placed, part, picture);
        else
            putScaled(placed, part, picture);
    }
}

}  // namespace capture
