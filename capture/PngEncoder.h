#pragma once

#include "capture/BmpFile.h"

#include <atomic>
#include <vector>

namespace capture {

// PNG for pasting, where speed counts and size does not: 8-bit RGB, rows unfiltered, zlib at
// level 0 (stored). Level 1 shrinks a plain desktop to a few per cent and so hands it over
// sooner, but a screen showing a photograph or video then takes seven times as long as the BMP
// (bench/README.md); level 0 takes about 1.5 times the BMP whatever the screen shows.
constexpr int kPngLevel = 0;

enum class PngOutcome { Written, Stopped, Failed };

// Writes the picture into `png` (what it held goes; its memory is kept). Looks at `stop` before
// each row and gives up, with Stopped, once it is set. Failed: no memory, or libpng refused.
PngOutcome writePng(const BmpFile& picture, std::vector<unsigned char>& png, const std::atomic<bool>& stop);

}  // namespace capture
