#include "capture/ScreenCastSource.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace capture {

namespace {

// A Start that has not been answered in this time is taken to wait for the user's answer, and
// captures stop waiting for it.
constexpr std::chrono::milliseconds kQuickStart{150};
// How long after a session is opened captures wait for its first frames.
constexpr std::chrono::milliseconds kFirstFrames{1000};
// A stream that stops may be the first sign of the user stopping the sharing, whose "closed"
// comes a moment later: until then a capture gives no picture, after that the failure is told
// (and the next capture opens a new session).
constexpr std::chrono::milliseconds kClosingGrace{1000};
constexpr long kTickNs = 100'000'000;

struct Lock {
    explicit Lock(pw_thread_loop* loop) : loop(loop) { pw_thread_loop_lock(loop); }
    ~Lock() { pw_thread_loop_unlock(loop); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    pw_thread_loop* loop;
};

}  // namespace

ScreenCastSource::ScreenCastSource(Display* display, SharingRefusal refusal)
    : display_(display), refusal_(std::move(refusal)), feed_(PointerFeedWriter::placeFromEnvironment())
{
    pw_init(nullptr, nullptr);
    loop_ = pw_thread_loop_new("screencast", nullptr);
    if (!loop_)
        throw std::runtime_error("PipeWire cannot start");
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
    if (!context_) {
        pw_thread_loop_destroy(loop_);
        throw std::runtime_error("PipeWire cannot start");
    }
    try {
        portal_ = std::make_unique<PortalScreenCast>(*this, RestoreTokenFile(RestoreTokenFile::defaultPath()));
    } catch (const std::runtime_error&) {
        pw_context_destroy(context_);
        pw_thread_loop_destroy(loop_);
        throw;
    }
    pw_loop* loop = pw_thread_loop_get_loop(loop_);
    bus_ = pw_loop_add_io(loop, portal_->fd(), SPA_IO_IN, false, onBus, this);
    timer_ = pw_loop_add_timer(loop, onTick, this);
    coreEvents_.version = PW_VERSION_CORE_EVENTS;
    coreEvents_.error = onCoreError;
    pw_thread_loop_start(loop_);
}

ScreenCastSource::~ScreenCastSource()
{
    {
        const Lock lock(loop_);
        stop();
    }
    pw_thread_loop_stop(loop_);
    pw_loop* loop = pw_thread_loop_get_loop(loop_);
    pw_loop_destroy_source(loop, bus_);
    pw_loop_destroy_source(loop, timer_);
    portal_.reset();
    pw_context_destroy(context_);
    pw_thread_loop_destroy(loop_);
}

ScreenSource::Grab ScreenCastSource::grab(std::unique_ptr<BmpFile>& file, int)
{
    // The X screen's size now: a monitor may have come or gone.
    Window root;
    int x, y;
    unsigned int width, height, border, depth;
    if (!XGetGeometry(display_, DefaultRootWindow(display_), &root, &x, &y, &width, &height, &border, &depth))
        throw std::runtime_error("the X server did not tell the screen's size");
    const Lock lock(loop_);
    lastGrab_ = Clock::now();
    screenWidth_ = int(width);
    screenHeight_ = int(height);
    if (state_ == State::Streaming && (streamedWidth_ != screenWidth_ || streamedHeight_ != screenHeight_))
        stop();  // placed for another screen: start again
    return awaitPicture(file);
}

ScreenSource::Grab ScreenCastSource::awaitPicture(std::unique_ptr<BmpFile>& file)
{
    if (state_ == State::Idle)
        open();
    // A session that has given no frames for a while may give none until the screen changes:
    // captures then stop waiting, so that each tick stays short.
    const auto deadline = std::min(Clock::now() + kFrameWait, openedAt_ + kFirstFrames);
    while (true) {
        if (state_ == State::Refused)
            return Grab::Refused;
        if (state_ == State::Streaming && framesReady()) {
            compose(file);
            return Grab::Taken;
        }
        if (state_ == State::Failed) {
            if (Clock::now() < failedAt_ + failureGrace_)
                return Grab::NotYet;
            const std::string why = failure_;
            stop();
            throw std::runtime_error(why);
        }
        const auto now = Clock::now();
        if (now >= deadline || (portal_->startPending() && now - openedAt_ >= kQuickStart))
            return Grab::NotYet;
        timespec until;
        pw_thread_loop_get_time(loop_, &until, std::chrono::nanoseconds(deadline - now).count());
        pw_thread_loop_timed_wait_full(loop_, &until);
    }
}

bool ScreenCastSource::framesReady() const
{
    return !monitors_.empty() &&
           std::all_of(monitors_.begin(), monitors_.end(), [](const auto& monitor) { return monitor->frame(); });
}

void ScreenCastSource::compose(std::unique_ptr<BmpFile>& file)
{
    const bool made = !file || file->width() != screenWidth_ || file->height() != screenHeight_;
    if (made)
        file = std::make_unique<BmpFile>(screenWidth_, screenHeight_);
    // A still screen sends no new frame: a file that already holds the newest frames is left as
    // it is. (The owner keeps two files, used in turn while a reader takes one; a file made now
    // may sit where an old one was.)
    const auto held = std::find_if(composed_.begin(), composed_.end(),
                                   [&](const Composed& c) { return c.file == file.get(); });
    if (!made && held != composed_.end() && held->generation == generation_)
        return;
    std::vector<PlacedFrame> frames;
    for (const auto& monitor : monitors_)
        frames.push_back({*monitor->frame(), monitor->place()});
    composeFrames(frames, *file);
    Composed& slot = held != composed_.end() ? *held : composed_[nextComposed_++ % composed_.size()];
    slot = {file.get(), generation_};
}

void ScreenCastSource::open()
{
    state_ = State::Opening;
    openedAt_ = Clock::now();
    timespec first{0, kTickNs}, every{0, kTickNs};
    pw_loop_update_timer(pw_thread_loop_get_loop(loop_), timer_, &first, &every, false);
    try {
        portal_->open();
    } catch (const std::runtime_error& e) {
        failed(e.what());
    }
}

void ScreenCastSource::stop()
{
    stopStreams();
    portal_->close();
    if (state_ != State::Refused)
        state_ = State::Idle;
    timespec never{0, 0};
    pw_loop_update_timer(pw_thread_loop_get_loop(loop_), timer_, &never, &never, false);
}

void ScreenCastSource::stopStreams()
{
    monitors_.clear();
    pointerOn_ = nullptr;
    feed_.withdraw();
    if (core_) {
        spa_hook_remove(&coreHook_);
        pw_core_disconnect(core_);
        core_ = nullptr;
    }
}

std::vector<Area> ScreenCastSource::placesOnScreen(const std::vector<CastStream>& streams) const
{
    // The portal places monitors in the compositor's logical pixels. XWayland's screen is their
    // bounding box, normally in the same pixels; where its size differs, all is scaled to it.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const CastStream& stream : streams) {
        if (!stream.place)
            continue;
        left = std::min(left, stream.place->x);
        top = std::min(top, stream.place->y);
        right = std::max(right, stream.place->x + stream.place->width);
        bottom = std::max(bottom, stream.place->y + stream.place->height);
    }
    std::vector<Area> places;
    for (const CastStream& stream : streams) {
        if (!stream.place || right <= left || bottom <= top) {
            // Unplaced: the whole screen, as a portal that shares one monitor means it.
            places.push_back({0, 0, screenWidth_, screenHeight_});
            continue;
        }
        const auto scale = [](int value, int from, int to) { return int(std::int64_t(value) * to / from); };
        const Area& a = *stream.place;
        const int width = right - left, height = bottom - top;
        const int x = scale(a.x - left, width, screenWidth_), y = scale(a.y - top, height, screenHeight_);
        places.push_back({x, y, scale(a.x - left + a.width, width, screenWidth_) - x,
                          scale(a.y - top + a.height, height, screenHeight_) - y});
    }
    return places;
}

void ScreenCastSource::started(const std::vector<CastStream>& streams, int pipewire)
{
    core_ = pw_context_connect_fd(context_, pipewire, nullptr, 0);  // takes the descriptor
    if (!core_) {
        failed("cannot connect to PipeWire");
        return;
    }
    pw_core_add_listener(core_, &coreHook_, &coreEvents_, this);
    const std::vector<Area> places = placesOnScreen(streams);
    try {
        for (std::size_t i = 0; i < streams.size(); ++i)
            monitors_.push_back(std::make_unique<MonitorStream>(core_, streams[i].node, places[i], *this));
    } catch (const std::runtime_error& e) {
        failed(e.what());
        return;
    }
    streamedWidth_ = screenWidth_;
    streamedHeight_ = screenHeight_;
    ++generation_;  // whatever was composed before came from other streams
    state_ = State::Streaming;
    pw_thread_loop_signal(loop_, false);
}

void ScreenCastSource::refused()
{
    state_ = State::Refused;
    refusal_.record();
    stopStreams();
    pw_thread_loop_signal(loop_, false);
}

void ScreenCastSource::failed(const std::string& why)
{
    fail(why, std::chrono::milliseconds(0));
}

void ScreenCastSource::streamEnded(const std::string& why)
{
    fail(why, kClosingGrace);
}

void ScreenCastSource::fail(const std::string& why, std::chrono::milliseconds grace)
{
    // The streams go at the next capture or tick, not inside their own callbacks.
    if (state_ != State::Refused && state_ != State::Failed) {
        state_ = State::Failed;
        failure_ = why;
        failedAt_ = Clock::now();
        failureGrace_ = grace;
    }
    pw_thread_loop_signal(loop_, false);
}

void ScreenCastSource::frameArrived()
{
    ++generation_;
    pw_thread_loop_signal(loop_, false);
}

void ScreenCastSource::pointerMoved(const MonitorStream& stream, const PointerReport& report)
{
    if (report.kind == PointerReport::At) {
        pointerOn_ = &stream;
        feed_.publish(report.x, report.y);
    } else if (pointerOn_ == &stream) {
        pointerOn_ = nullptr;
        feed_.withdraw();
    }
}

void ScreenCastSource::onBus(void* self, int, std::uint32_t)
{
    auto* source = static_cast<ScreenCastSource*>(self);
    // A bus that has gone stays readable for ever: stop watching it.
    if (!source->portal_->process())
        pw_loop_update_io(pw_thread_loop_get_loop(source->loop_), source->bus_, 0);
}

void ScreenCastSource::onTick(void* self, std::uint64_t)
{
    static_cast<ScreenCastSource*>(self)->tick();
}

void ScreenCastSource::tick()
{
    portal_->process();  // for the bus's own time-outs
    if (state_ == State::Failed && !monitors_.empty())
        stopStreams();
    if (Clock::now() - lastGrab_ >= kLinger) {
        stop();  // nobody captures: the sharing ends
        return;
    }
    if (state_ == State::Streaming && pointerOn_)
        feed_.vouch();  // the pointer has not moved: still where it was
}

void ScreenCastSource::onCoreError(void* self, std::uint32_t id, int, int result, const char* message)
{
    if (id == PW_ID_CORE && result == -EPIPE)
        static_cast<ScreenCastSource*>(self)->failed(std::string("PipeWire went away: ") + (message ? message : ""));
}

}  // namespace capture
