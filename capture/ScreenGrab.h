#pragma once

#include "capture/BmpFile.h"

#include <X11/Xlib.h>

#include <memory>

namespace capture {

class SharedStrip;

// Pictures of the whole root window of one of the display's screens, read a strip of rows at a
// time. It keeps what one grab set up (the shared segment with the server) for the next, and
// fills a picture it is handed again. Direct-colour screens
// are read by their masks, others (8-bit screens) through their default colormap.
class ScreenGrabber {
public:
    explicit ScreenGrabber(Display* display);
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // Grabs the screen into `file`, made anew when there is none or the screen's size has changed.
    // Throws std::runtime_error with a one-line reason.
    void grab(std::unique_ptr<BmpFile>& file, int screen);

private:
    Display* display_;
    std::unique_ptr<SharedStrip> shared_;
    int sharedScreen_ = 0;
    int sharedWidth_ = 0;
    int sharedRows_ = 0;
    bool sharing_ = true;
};

}  // namespace capture
