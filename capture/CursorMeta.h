#pragma once

#include "capture/FrameComposer.h"

#include <cstddef>

namespace capture {

// What one frame's cursor metadata (PipeWire's spa_meta_cursor) says of the pointer.
struct PointerReport {
    enum Kind {
        Unchanged,  // nothing new since the last report
        Away,       // the pointer is not on this monitor
        At,         // the pointer is at x, y on the X screen
    } kind = Unchanged;
    int x = 0;
    int y = 0;
};

// Reads the metadata `meta` (`size` bytes, as the buffer holds it) of a frame of this size,
// whose monitor lies at `place` on the X screen. The position is in the frame's pixels; a
// monitor whose frames are larger than its place (scale 2) has it scaled down with them.
PointerReport readCursor(const void* meta, std::size_t size, int frameWidth, int frameHeight, const Area& place);

}  // namespace capture
