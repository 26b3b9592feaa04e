#pragma once

#include "capture/BmpFile.h"
#include "capture/SharingRefusal.h"

#include <X11/Xlib.h>

#include <memory>

namespace capture {

// Where the warm owner takes its pictures of the screen from: the X server, or on a Wayland
// session the desktop portal's screen cast.
class ScreenSource {
public:
    enum class Grab {
        Taken,    // the picture is in the file
        NotYet,   // none to give now: the user has not answered the dialog, or no frame came in time
        Refused,  // the user said no to sharing the screen
    };

    virtual ~ScreenSource() = default;

    // Puts a picture of the whole X screen `screen` into `file`, made anew when there is none or
    // the screen's size has changed. Returns within a small part of the readouts' period. Throws
    // std::runtime_error with a one-line reason when the screen cannot be captured at all.
    virtual Grab grab(std::unique_ptr<BmpFile>& file, int screen) = 0;
};

// The source for this display: the screen cast on a Wayland session (WAYLAND_DISPLAY or
// XDG_SESSION_TYPE=wayland) and wherever the X server will not hand over the screen's pixels
// (XWayland will not), the X server otherwise. `refusal` is where the user's "no" is remembered.
std::unique_ptr<ScreenSource> chooseScreenSource(Display* display, SharingRefusal refusal);

}  // namespace capture
