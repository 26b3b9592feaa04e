#pragma once

#include "capture/BmpFile.h"
#include "capture/ClipboardOwner.h"
#include "capture/OwnerSocket.h"
#include "capture/ScreenGrab.h"

#include <X11/Xlib.h>

#include <array>
#include <memory>

namespace capture {

// The display's clipboard owner between captures: it serves the picture it holds, and on each
// request that comes over its listening socket (see OwnerSocket.h) grabs the screen again into
// the buffers it already has and owns the clipboard anew. It ends as soon as the clipboard is
// another's, dropping any transfer under way.
class WarmOwner {
public:
    // Takes over `listener` (fd -1: listen to nobody).
    WarmOwner(Display* display, Listener listener);
    ~WarmOwner();
    WarmOwner(const WarmOwner&) = delete;
    WarmOwner& operator=(const WarmOwner&) = delete;

    // Grabs the first picture, of the display's default screen, and owns the clipboard with it;
    // false when the server does not give us the clipboard. Throws std::runtime_error when the
    // grab fails.
    bool start();
    // Serves until the clipboard has been taken or the server has gone.
    void serve();

private:
    bool capture(int screen);
    void serveRequests();

    ClipboardOwner owner_;
    ScreenGrabber grabber_;
    Listener listener_;
    int defaultScreen_;
    int screens_;
    // Two buffers: a new picture goes into the one no reader is still taking.
    std::array<std::unique_ptr<BmpFile>, 2> pictures_;
    std::size_t current_ = 0;
};

}  // namespace capture
