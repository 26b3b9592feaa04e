#pragma once

#include "capture/BmpFile.h"
#include "capture/ClipboardOwner.h"
#include "capture/OwnerSocket.h"
#include "capture/ScreenSource.h"

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <memory>

namespace capture {

// The display's clipboard owner between captures: it serves the picture it holds, and on each
// request that comes over its listening socket (see OwnerSocket.h) grabs the screen again into
// the buffers it already has and owns the clipboard anew. It ends as soon as the clipboard is
// another's, dropping any transfer under way.
//
// A screen cast may have no picture to give yet (the user is asked first): the owner then
// listens without owning the clipboard, and tells those who ask that there is no picture; it
// ends when nobody has asked for kIdle, or when the user has said no.
class WarmOwner {
public:
    enum class Outcome {
        Owned,     // the new picture is on the clipboard
        NotYet,    // no picture to give yet
        Refused,   // the user said no to sharing the screen
        NotOwned,  // the server did not give us the clipboard
    };
    static constexpr std::chrono::seconds kIdle{2};

    // Takes over `listener` (fd -1: listen to nobody).
    WarmOwner(Display* display, Listener listener, std::unique_ptr<ScreenSource> source);
    ~WarmOwner();
    WarmOwner(const WarmOwner&) = delete;
    WarmOwner& operator=(const WarmOwner&) = delete;

    // Takes the first picture, of the display's default screen, and owns the clipboard with it.
    // Throws std::runtime_error when the screen cannot be captured.
    Outcome start();
    // Serves until the clipboard has been taken or the server has gone.
    void serve();

private:
    Outcome capture(int screen);
    void serveRequests();
    int msUntilIdle() const;

    ClipboardOwner owner_;
    std::unique_ptr<ScreenSource> source_;
    Listener listener_;
    bool owned_ = false;  // whether the clipboard has ever been ours
    std::chrono::steady_clock::time_point lastRequest_ = std::chrono::steady_clock::now();
    int lastPictureMs_ = 0;  // what the last picture took to grab and own, told to those who ask
    int defaultScreen_;
    int screens_;
    // Two buffers: a new picture goes into the one no reader is still taking.
    std::array<std::unique_ptr<BmpFile>, 2> pictures_;
    std::size_t current_ = 0;
};

}  // namespace capture
