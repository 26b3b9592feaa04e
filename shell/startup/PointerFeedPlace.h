#pragma once
// Where the bundle's screencapture publishes the pointer while it takes the screen from a screen
// cast (on a Wayland session, whose native windows XWayland's pointer does not see): named here,
// told to screencapture through the environment (BRINDLEX_POINTER_FEED) and read by the
// framework's pointer.
#include <string>

// The place for this user and display: brindlex/pointer-<display> in the user's runtime folder;
// empty when there is no runtime folder.
std::string PointerFeedPlace();
// Names the place for screencapture and the framework.
void NamePointerFeed();
