#include "capture/PngEncoder.h"

#include <png.h>

#include <new>

namespace capture {

namespace {

// Each IDAT chunk holds this much: a few chunks a picture, and few calls of ours from libpng.
constexpr std::size_t kChunk = std::size_t(1) << 20;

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
PngOutcome encode(png_structp png, png_infop info, const BmpFile& picture, const std::atomic<bool>& stop)
{
    if (setjmp(png_jmpbuf(png)))
        return PngOutcome::Failed;
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kPngLevel);
    png_set_compression_buffer_size(png, kChunk);
    png_write_info(png, info);
    png_set_bgr(png);  // the BMP's rows are B, G, R
    for (int y = 0; y < picture.height(); ++y) {
        if (stop.load(std::memory_order_relaxed))
            return PngOutcome::Stopped;
        png_write_row(png, picture.row(y));
    }
    png_write_end(png, nullptr);
    return PngOutcome::Written;
}

}  // namespace

PngOutcome writePng(const BmpFile& picture, std::vector<unsigned char>& png, const std::atomic<bool>& stop)
{
    png.clear();
    try {
        png.reserve(mostBytes(picture));
    } catch (const std::bad_alloc&) {
        return PngOutcome::Failed;
    }
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quiet);
    if (!writer)
        return PngOutcome::Failed;
    png_infop info = png_create_info_struct(writer);
    PngOutcome outcome = PngOutcome::Failed;
    if (info) {
        png_set_write_fn(writer, &png, append, noFlush);
        outcome = encode(writer, info, picture, stop);
    }
    png_destroy_write_struct(&writer, &info);
    if (outcome != PngOutcome::Written)
        png.clear();
    return outcome;
}

}  // namespace capture
