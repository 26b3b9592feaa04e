#include "capture/ScreenSource.h"

#include "capture/ScreenCastSource.h"
#include "capture/ScreenGrab.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace capture {

namespace {

bool waylandSession()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return (display && *display) || (type && std::strcmp(type, "wayland") == 0);
}

// The X server's screen, and the screen cast once the server has refused its pixels.
class XScreenSource final : public ScreenSource {
public:
    XScreenSource(Display* display, SharingRefusal refusal)
        : display_(display), refusal_(std::move(refusal)), grabber_(display)
    {
    }

    Grab grab(std::unique_ptr<BmpFile>& file) override
    {
        if (!cast_) {
            try {
                grabber_.grab(file);
                return Grab::Taken;
            } catch (const std::runtime_error& e) {
                refusedBy_ = e.what();
                try {
                    cast_ = std::make_unique<ScreenCastSource>(display_, refusal_);
                } catch (const std::runtime_error&) {
                    throw std::runtime_error(refusedBy_);
                }
            }
        }
        try {
            const Grab grabbed = cast_->grab(file);
            castAnswered_ = true;
            return grabbed;
        } catch (const std::runtime_error& e) {
            // Both ways failed: the X server's reason comes first, it is the one the user knows.
            if (!castAnswered_)
                throw std::runtime_error(refusedBy_ + "; " + e.what());
            throw;
        }
    }

private:
    Display* display_;
    SharingRefusal refusal_;
    ScreenGrabber grabber_;
    std::unique_ptr<ScreenCastSource> cast_;
    std::string refusedBy_;
    bool castAnswered_ = false;
};

}  // namespace

std::unique_ptr<ScreenSource> chooseScreenSource(Display* display, SharingRefusal refusal)
{
    if (waylandSession()) {
        try {
            return std::make_unique<ScreenCastSource>(display, refusal);
        } catch (const std::runtime_error&) {
            // No session bus or no PipeWire: the X server is all there is.
        }
    }
    return std::make_unique<XScreenSource>(display, std::move(refusal));
}

}  // namespace capture
