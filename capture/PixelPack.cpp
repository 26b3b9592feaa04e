#include "capture/PixelPack.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace capture {

namespace {

// A plain loop the compiler vectorises; `red` is the byte of each pixel that holds red.
template <int red>
void packPlain(const unsigned char* in, unsigned char* out, std::size_t pixels)
{
    for (std::size_t x = 0; x < pixels; ++x, in += 4, out += 3) {
        out[0] = in[2 - red];
        out[1] = in[1];
        out[2] = in[red];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step with one byte shuffle: several times the plain loop's speed.
template <int red>
__attribute__((target("ssse3"))) void packShuffle(const unsigned char* in, unsigned char* out, std::size_t pixels)
{
    constexpr char b = 2 - red, r = red;
    const __m128i order = _mm_setr_epi8(b, 1, r, b + 4, 5, r + 4, b + 8, 9, r + 8, b + 12, 13, r + 12, -1, -1, -1, -1);
    std::size_t x = 0;
    // Each step stores 16 bytes of which 12 count: stop while the store still ends in the row.
    for (; x + 6 <= pixels; x += 4, in += 16, out += 12) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(four, order));
    }
    packPlain<red>(in, out, pixels - x);
}

const bool kHasShuffle = __builtin_cpu_supports("ssse3");
#endif

template <int red>
void pack(const unsigned char* in, unsigned char* out, std::size_t pixels)
{
#if defined(__x86_64__) || defined(__i386__)
    if (kHasShuffle) {
        packShuffle<red>(in, out, pixels);
        return;
    }
#endif
    packPlain<red>(in, out, pixels);
}

}  // namespace

void packPixels(const unsigned char* in, unsigned char* out, std::size_t pixels, PixelOrder order)
{
    if (order == PixelOrder::Bgrx)
        pack<2>(in, out, pixels);
    else
        pack<0>(in, out, pixels);
}

}  // namespace capture
