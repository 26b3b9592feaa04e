#include "capture/PngEncoder.h"

#include <png.h>

#include <algorithm>
#include <new>

namespace capture {

namespace {

// Each IDAT chunk holds this much: a few chunks a picture, and few calls of ours from libpng.
constexpr std::size_t kChunk = std::size_t(1) << 20;

// Level 1 looks at each sixteenth of the rows as it goes: one that does not shrink to half its
// size means a photograph or video, where level 1 is slow and gains little.
constexpr int kStrips = 16;

// What a pass ends with, beside PngOutcome's: level 1 found a strip that does not shrink.
enum class Pass { Written, Stopped, Failed, Incompressible };

// The most a PNG of this picture can take: the rows with their filter bytes, deflate's block
// headers (5 bytes for at least 16 KiB), the chunks' own 12 bytes, the headers and the end.
std::size_t mostBytes(const BmpFile& picture)
{
    const std::size_t rows = std::size_t(picture.height()) * (1 + std::size_t(picture.width()) * 3);
    return rows + rows / 1024 + 4096;
}

// Appends within the room made beforehand, so that nothing is allocated here, under libpng.
void append(png_structp png, png_bytep data, png_size_t size)
{
    auto& out = *static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    if (out.capacity() - out.size() < size)
        png_error(png, "the PNG outgrew its room");
    out.insert(out.end(), data, data + size);
}

void noFlush(png_structp)
{
}

void quiet(png_structp, png_const_charp)
{
}

// libpng reports its errors by a long jump back here: nothing with a destructor lives in the
// frames it crosses.
Pass encode(png_structp png, png_infop info, const BmpFile& picture, int level,
            const std::vector<unsigned char>& out, const std::atomic<bool>& stop)
{
    if (setjmp(png_jmpbuf(png)))
        return Pass::Failed;
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, level);
    png_set_compression_buffer_size(png, kChunk);
    png_write_info(png, info);
    png_set_bgr(png);  // the BMP's rows are B, G, R
    const int strip = std::max(1, picture.height() / kStrips);
    const std::size_t stripBytes = std::size_t(strip) * (1 + std::size_t(picture.width()) * 3);
    std::size_t before = out.size();
    for (int y = 0; y < picture.height(); ++y) {
        if (stop.load(std::memory_order_relaxed))
            return Pass::Stopped;
        png_write_row(png, picture.row(y));
        if (level > 0 && (y + 1) % strip == 0) {
            png_write_flush(png);  // all of the strip into `out`, so that its size tells
            if (2 * (out.size() - before) > stripBytes)
                return Pass::Incompressible;
            before = out.size();
        }
    }
    png_write_end(png, nullptr);
    return Pass::Written;
}

Pass attempt(const BmpFile& picture, int level, std::vector<unsigned char>& png, const std::atomic<bool>& stop)
{
    png.clear();
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quiet);
    if (!writer)
        return Pass::Failed;
    png_infop info = png_create_info_struct(writer);
    Pass pass = Pass::Failed;
    if (info) {
        png_set_write_fn(writer, &png, append, noFlush);
        pass = encode(writer, info, picture, level, png, stop);
    }
    png_destroy_write_struct(&writer, &info);
    return pass;
}

}  // namespace

PngOutcome writePng(const BmpFile& picture, std::vector<unsigned char>& png, const std::atomic<bool>& stop)
{
    try {
        png.reserve(mostBytes(picture));
    } catch (const std::bad_alloc&) {
        png.clear();
        return PngOutcome::Failed;
    }
    Pass pass = attempt(picture, 1, png, stop);
    if (pass == Pass::Incompressible)
        pass = attempt(picture, 0, png, stop);
    if (pass != Pass::Written)
        png.clear();
    return pass == Pass::Written ? PngOutcome::Written
           : pass == Pass::Stopped ? PngOutcome::Stopped
                                   : PngOutcome::Failed;
}

}  // namespace capture
