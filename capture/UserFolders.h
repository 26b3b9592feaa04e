#pragma once

#include <string>

namespace capture {

// The user's state folder (XDG base directories), where this program keeps what it must
// remember across sessions: $XDG_STATE_HOME, else ~/.local/state; empty when neither is known.
std::string stateFolder();
// Makes the folder and any missing parents, each readable by the user alone; true when the
// folder is there.
bool makePrivateFolders(const std::string& folder);

}  // namespace capture
