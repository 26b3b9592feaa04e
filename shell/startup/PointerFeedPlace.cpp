#include "shell/startup/PointerFeedPlace.h"

#include <algorithm>
#include <cstdlib>

#include "framework/System.h"

std::string PointerFeedPlace() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return {};
  const char* display = std::getenv("DISPLAY");
  // One feed a display, as there is one capture owner a display; a name is one path element.
  std::string name = display ? display : "";
  std::replace(name.begin(), name.end(), '/', '_');
  return std::string(runtime) + "/brindlex/pointer-" + name;
}

void NamePointerFeed() {
  const std::string place = PointerFeedPlace();
  if (place.empty()) return;
  setenv("BRINDLEX_POINTER_FEED", place.c_str(), 1);
  fw::UsePointerFeed(place);
}
