#pragma once

#include "capture/MonitorStream.h"
#include "capture/PointerFeedWriter.h"
#include "capture/PortalScreenCast.h"
#include "capture/ScreenSource.h"

#include <pipewire/pipewire.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace capture {

// The screen of a Wayland session, through the desktop portal's screen cast: one session with a
// PipeWire stream of each monitor, opened at the first capture and closed once captures have
// stopped for kLinger, so the desktop's sharing indicator shows only while the readouts run.
// A picture is made from the newest frame of each monitor, each at its place on the X screen.
// While the streams run, the pointer's position from their cursor metadata goes to the pointer
// feed named in the environment.
//
// The portal and the streams run on a thread of their own (PipeWire's loop); grab() waits for
// them only briefly, so a capture never holds the readouts' tick: while the user is asked, or
// before the first frames, it has no picture to give.
class ScreenCastSource final : public ScreenSource,
                               public PortalScreenCast::Listener,
                               public MonitorStream::Listener {
public:
    static constexpr std::chrono::milliseconds kLinger{2000};
    // How long a capture waits for frames (only in the session's first second).
    static constexpr std::chrono::milliseconds kFrameWait{80};

    // Throws std::runtime_error when there is no session bus or PipeWire cannot start.
    ScreenCastSource(Display* display, SharingRefusal refusal);
    ~ScreenCastSource() override;

    // XWayland has one screen: `screen` is that one.
    Grab grab(std::unique_ptr<BmpFile>& file, int screen) override;

private:
    using Clock = std::chrono::steady_clock;
    enum class State {
        Idle,       // no session
        Opening,    // the portal is asked (and perhaps the user)
        Streaming,  // the streams run
        Failed,     // the session failed; it is torn down at the next capture
        Refused,    // the user said no: this source gives no picture any more
    };

    void started(const std::vector<CastStream>& streams, int pipewire) override;
    void refused() override;
    void failed(const std::string& why) override;
    void frameArrived() override;
    void pointerMoved(const MonitorStream& stream, const PointerReport& report) override;
    void streamEnded(const std::string& why) override;

    void fail(const std::string& why, std::chrono::milliseconds grace);

    static void onBus(void* self, int fd, std::uint32_t mask);
    static void onTick(void* self, std::uint64_t expirations);
    static void onCoreError(void* self, std::uint32_t id, int seq, int result, const char* message);

    // The rest under the loop's lock.
    Grab awaitPicture(std::unique_ptr<BmpFile>& file);
    bool framesReady() const;
    void compose(std::unique_ptr<BmpFile>& file);
    void open();
    void stop();
    void stopStreams();
    void tick();
    std::vector<Area> placesOnScreen(const std::vector<CastStream>& streams) const;

    Display* display_;
    SharingRefusal refusal_;
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    std::unique_ptr<PortalScreenCast> portal_;
    spa_source* bus_ = nullptr;
    spa_source* timer_ = nullptr;
    pw_core* core_ = nullptr;
    spa_hook coreHook_{};
    pw_core_events coreEvents_{};
    std::vector<std::unique_ptr<MonitorStream>> monitors_;
    PointerFeedWriter feed_;
    const MonitorStream* pointerOn_ = nullptr;  // the monitor the pointer was last seen on

    State state_ = State::Idle;
    std::string failure_;
    Clock::time_point lastGrab_{};
    Clock::time_point openedAt_{};
    Clock::time_point failedAt_{};
    std::chrono::milliseconds failureGrace_{0};
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    int streamedWidth_ = 0;  // the X screen's size when the streams were placed
    int streamedHeight_ = 0;
    // Counts the frames that have come; which count each of the owner's files was made from.
    std::uint64_t generation_ = 0;
    struct Composed {
        const BmpFile* file = nullptr;
        std::uint64_t generation = 0;
    };
    std::array<Composed, 2> composed_{};
    std::size_t nextComposed_ = 0;
};

}  // namespace capture
