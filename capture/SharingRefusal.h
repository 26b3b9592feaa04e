#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace capture {

// The user's "no" to sharing the screen: the portal's dialog cancelled, or the sharing stopped
// from the desktop's indicator. Captures come ten a second while the readouts run; remembered
// here, they neither show the dialog again nor say anything until the user asks anew, which a
// capture can only tell from the calls it sees: the "no" holds for the program that got it while
// that program keeps asking with pauses shorter than kPause. Switching the readouts off for that
// long (or holding a key that long, which pauses the captures too), or starting the program
// again, brings the dialog back once.
class SharingRefusal {
public:
    static constexpr std::chrono::milliseconds kPause{2000};

    // `caller` names the program that runs the captures (see callerOf).
    SharingRefusal(std::string path, std::string caller) : path_(std::move(path)), caller_(std::move(caller)) {}

    // screencast-refused in our private runtime folder, else in brindlex/ in the state folder.
    static std::string defaultPath();
    // A name for the process that stays its own while it runs: its id and its start time.
    static std::string callerOf(pid_t process);

    // Whether the "no" holds for this caller now; if it does, this call counts as one more that
    // keeps it. A "no" that no longer holds is forgotten.
    bool holds() const;
    // Remembers the "no" for this caller, from now.
    void record() const;

private:
    std::string path_;
    std::string caller_;
};

}  // namespace capture
