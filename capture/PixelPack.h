#pragma once

#include <cstddef>

namespace capture {

// How four-byte pixels lie in memory, first byte first; the fourth byte is padding or alpha,
// which a picture of the screen ignores.
enum class PixelOrder { Bgrx, Rgbx };

// Turns `pixels` four-byte pixels into the BMP's three bytes B, G, R.
void packPixels(const unsigned char* in, unsigned char* out, std::size_t pixels, PixelOrder order);

}  // namespace capture
