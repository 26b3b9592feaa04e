#pragma once

#include <string>

namespace capture {

// Our folder in the user's runtime folder ($XDG_RUNTIME_DIR/brindlex), made when missing; empty
// unless both are real folders (not links), the user's own and closed to everyone else.
std::string privateRuntimeFolder();

}  // namespace capture
