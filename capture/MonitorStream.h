#pragma once

#include "capture/CursorMeta.h"
#include "capture/FrameComposer.h"

#include <pipewire/pipewire.h>

#include <cstdint>
#include <optional>
#include <string>

namespace capture {

// One monitor's PipeWire stream of a screen cast: it takes frames in shared memory (BGRx, BGRA,
// RGBx or RGBA), up to 10 a second, and holds on to the newest until a newer one comes, so a
// picture can be made from it at any time; and it reads the pointer from each frame's cursor
// metadata. Runs on the PipeWire loop: every call, and the listener, under the loop's lock.
class MonitorStream {
public:
    struct Listener {
        virtual void frameArrived() = 0;
        virtual void pointerMoved(const MonitorStream& stream, const PointerReport& report) = 0;
        // The stream has stopped for good (its monitor went away, PipeWire failed ...).
        virtual void streamEnded(const std::string& why) = 0;

    protected:
        ~Listener() = default;
    };

    // Connects to the node on `core`; `place` is where the monitor lies on the X screen.
    MonitorStream(pw_core* core, std::uint32_t node, const Area& place, Listener& listener);
    ~MonitorStream();
    MonitorStream(const MonitorStream&) = delete;
    MonitorStream& operator=(const MonitorStream&) = delete;

    const Area& place() const { return place_; }
    // The newest frame, valid until the loop runs again; none before the first.
    std::optional<Frame> frame() const;

    // The size of cursor bitmaps we take: GNOME sends no cursor metadata to a stream that takes
    // less than 384 by 384.
    static constexpr int kCursorSide = 384;
    static constexpr int kMaxFramesPerSecond = 10;

private:
    static void onStateChanged(void* self, pw_stream_state old, pw_stream_state state, const char* error);
    static void onParamChanged(void* self, std::uint32_t id, const spa_pod* param);
    static void onProcess(void* self);
    static void onRemoveBuffer(void* self, pw_buffer* buffer);

    void process();
    void takeFormat(const spa_pod* param);

    Listener& listener_;
    Area place_;
    pw_stream* stream_ = nullptr;
    spa_hook hook_{};
    pw_stream_events events_{};
    int width_ = 0;
    int height_ = 0;
    PixelOrder order_ = PixelOrder::Bgrx;
    pw_buffer* held_ = nullptr;
    bool streaming_ = false;
};

}  // namespace capture
