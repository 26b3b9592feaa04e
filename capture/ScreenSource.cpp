#include "capture/ScreenSource.h"

#include "capture/ScreenCastSource.h"
#include "capture/ScreenGrab.h"

#include <X11/Xutil.h>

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

// XWayland keeps the screen from its X clients: it refuses a plain GetImage of the root (and
// hands over a black one through shared memory, as if all went well).
bool rootPixelsRefused(Display* display)
{
    XImage* pixel = XGetImage(display, DefaultRootWindow(display), 0, 0, 1, 1, AllPlanes, ZPixmap);
    if (!pixel)
        return true;
    XDestroyImage(pixel);
    return false;
}

class XScreenSource final : public ScreenSource {
public:
    explicit XScreenSource(Display* display) : grabber_(display) {}

    Grab grab(std::unique_ptr<BmpFile>& file, int screen) override
    {
        grabber_.grab(file, screen);
        return Grab::Taken;
    }

private:
    ScreenGrabber grabber_;
};

// Where neither way reaches the screen: each capture fails, saying why.
class NoScreenSource final : public ScreenSource {
public:
    explicit NoScreenSource(std::string why) : why_(std::move(why)) {}

    Grab grab(std::unique_ptr<BmpFile>&, int) override { throw std::runtime_error(why_); }

private:
    std::string why_;
};

}  // namespace

std::unique_ptr<ScreenSource> chooseScreenSource(Display* display, SharingRefusal refusal)
{
    if (!waylandSession() && !rootPixelsRefused(display))
        return std::make_unique<XScreenSource>(display);
    try {
        return std::make_unique<ScreenCastSource>(display, std::move(refusal));
    } catch (const std::runtime_error& e) {
        // No session bus or no PipeWire: an X server that shows the screen will do.
        if (!rootPixelsRefused(display))
            return std::make_unique<XScreenSource>(display);
        return std::make_unique<NoScreenSource>(
            std::string("the X server did not hand over the screen's pixels, and there is no screen cast: ") +
            e.what());
    }
}

}  // namespace capture
