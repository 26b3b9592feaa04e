#pragma once

#include "capture/BmpFile.h"

#include <atomic>
#include <vector>

namespace capture {

// PNG for pasting, where speed counts and size does not: 8-bit RGB, rows unfiltered, zlib at
// level 0 (stored). Level 1 is as fast on a plain desktop and far smaller, but five to ten
// times slower on a photograph or video (see bench/README.md); level 0 takes the same time
// whatever the screen shows.
constexpr int kPngLevel = 0;

enum class PngOutcome { Written, Stopped, Failed };

// Writes the picture into `png` (what it held goes; its memory is kept). Looks at `stop` before
// each row and gives up, with Stopped, once it is set. Failed: no memory, or libpng refused.
PngOutcome writePng(const BmpFile& picture, std::vector<unsigned char>& png, const std::atomic<bool>& stop);

}  // namespace capture
