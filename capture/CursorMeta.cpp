/*
 * Converts one frame's PipeWire cursor metadata into a pointer report on the X screen.
 */
#include "capture/CursorMeta.h"

#include <spa/buffer/meta.h>

#include <cstdint>

namespace capture {

PointerReport readCursor(const void* meta, std::size_t size, int frameWidth, int frameHeight, const Area& place)
{
    if (!meta || size < sizeof(spa_meta_cursor) || frameWidth <= 0 || frameHeight <= 0)
        return {};
    const auto* cursor = static_cast<const spa_meta_cursor*>(meta);
    // Metadata that fails the validity check reports Unchanged, not Away.
    if (!spa_meta_cursor_is_valid(cursor))
        return {};
    const int x = cursor->position.x;
    const int y = cursor->position.y;
    if (x < 0 || y < 0 || x >= frameWidth || y >= frameHeight)
        return {PointerReport::Away};
    // Example: a frame 3840 wide with its place at x 1920 and width 1920 maps x 1000 to 1920 +
    // 1000*1920/3840 = 2420.
    return {PointerReport::At, place.x + int(std::int64_t(x) * place.width / frameWidth),
            place.y + int(std::int64_t(y) * place.height / frameHeight)};
}

}  // namespace capture
