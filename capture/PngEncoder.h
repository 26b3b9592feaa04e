#pragma once

#include "capture/BmpFile.h"

#include <atomic>
#include <vector>

namespace capture {

// PNG for pasting, where speed counts more than size: 8-bit RGB, rows unfiltered, zlib at
// level 1; but where a sixteenth of the rows does not shrink to half (a photograph or video on
// the screen), it starts over at level 0 (stored). Level 1 makes a desktop a few per cent of its
// size, so that a paste, or a clipboard manager fetching every picture, moves little through the
// X server; on a photograph it takes seven times as long as the BMP's transfer, where level 0
// takes about 1.5 times (bench/README.md).
enum class PngOutcome { Written, Stopped, Failed };

// Writes the picture into `png` (what it held goes; its memory is kept). Looks at `stop` before
// each row and gives up, with Stopped, once it is set. Failed: no memory, or libpng refused.
PngOutcome writePng(const BmpFile& picture, std::vector<unsigned char>& png, const std::atomic<bool>& stop);

}  // namespace capture
