#pragma once

#include <string>

namespace capture {

// The user's folders where this program keeps what it must remember (XDG base directories).

// $XDG_STATE_HOME, else ~/.local/state; empty when neither is known.
std::string stateFolder();
// $XDG_RUNTIME_DIR, else the state folder.
std::string runtimeFolder();
// Makes the folder and any missing parents, each readable by the user alone; true when the
// folder is there.
bool makePrivateFolders(const std::string& folder);

}  // namespace capture
