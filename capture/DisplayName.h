#pragma once

#include <string>

namespace capture {

// What a DISPLAY value names, as Xlib reads it: [protocol/][host]:number[.screen].
struct DisplayName {
    // The server: "host:number", with "" for the local host however it was written (":0",
    // "unix:0", "unix/:0"). The screen is left out: every screen of a server shares its clipboard.
    std::string server;
    int screen = 0;
};

// A value that does not parse names a server of its own (the value itself), screen 0.
DisplayName parseDisplayName(const std::string& display);

}  // namespace capture
