/*
 * Reduces a DISPLAY value to a server string and a screen number, so that the different spellings
 * of one local server compare equal; a malformed value is kept whole as a server of its own.
 */
#include "capture/DisplayName.h"

#include <cstddef>

namespace capture {

namespace {

// A run of 1 to 9 digits, as a number; -1 for anything else.
int smallNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

DisplayName parseDisplayName(const std::string& display)
{
    // Uses the last colon, so any colons inside the host part stay in the host.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return {display, 0};
    const std::string tail = display.substr(colon + 1);
    const std::size_t dot = tail.find('.');
    const int number = smallNumber(tail.substr(0, dot));
    // "h:1.2" gives number 1 and screen 2; ":0" has no dot, so its screen is 0; ":0." fails
    // because the empty screen part gives -1.
    const int screen = dot == std::string::npos ? 0 : smallNumber(tail.substr(dot + 1));
    if (number < 0 || screen < 0)
        return {display, 0};

    std::string host = display.substr(0, colon);
    std::string protocol;
    if (const std::size_t slash = host.find('/'); slash != std::string::npos) {
        protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
    }
    if (protocol == "unix" || protocol == "local" || host == "unix")
        host.clear();
    return {host + ":" + std::to_string(number), screen};
}

}  // namespace capture
