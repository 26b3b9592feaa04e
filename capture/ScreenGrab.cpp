#include "capture/ScreenGrab.h"

#include "capture/PixelPack.h"
#include "capture/XErrors.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

namespace capture {

namespace {

// The screen is read a strip of rows at a time through one small segment. The server then
// faults in the segment's pages once, not a whole screen's worth of new pages, and each strip is
// still in the cache when it is packed into the file. The server is not grabbed meanwhile: an
// owner stopped half-way (a debugger, a frozen session) would freeze every client of the
// display with it. A strip may then show a moment later than the one above it.
constexpr std::size_t kStripBytes = std::size_t(1) << 20;

struct Channel {
    int shift = 0;
    unsigned long max = 0;

    explicit Channel(unsigned long mask)
    {
        if (mask == 0)
            return;
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        max = mask;
    }

    unsigned char of(unsigned long pixel) const
    {
        return max == 0 ? 0 : static_cast<unsigned char>(((pixel >> shift) & max) * 255 / max);
    }
};

bool hasDirectColours(const Visual& visual)
{
    return visual.c_class == TrueColor || visual.c_class == DirectColor;
}

// Turns rows of the server's pixels into the file's B, G, R.
class RowPacker {
public:
    // On a screen whose pixels index a colormap (8-bit screens), reads the colormap's entries
    // once, for all the rows of one picture.
    RowPacker(Display* display, int screen)
    {
        const Visual& visual = *DefaultVisual(display, screen);
        if (hasDirectColours(visual)) {
            red_ = Channel(visual.red_mask);
            green_ = Channel(visual.green_mask);
            blue_ = Channel(visual.blue_mask);
            return;
        }
        if (visual.map_entries <= 0 || visual.map_entries > kMostEntries)
            throw std::runtime_error("the screen's colormap is too large to read");
        std::vector<XColor> entries(std::size_t(visual.map_entries));
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].pixel = i;
        const unsigned long before = errorCount();
        XQueryColors(display, DefaultColormap(display, screen), entries.data(), int(entries.size()));
        if (errorCount() != before)
            throw std::runtime_error("the X server did not tell the screen's colours");
        palette_.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            palette_[i] = {static_cast<unsigned char>(entries[i].blue >> 8),
                           static_cast<unsigned char>(entries[i].green >> 8),
                           static_cast<unsigned char>(entries[i].red >> 8)};
    }

    void pack(const XImage& strip, int y, unsigned char* out) const
    {
        const auto* in = reinterpret_cast<const unsigned char*>(strip.data) + std::size_t(y) * strip.bytes_per_line;
        const int width = strip.width;
        auto& image = const_cast<XImage&>(strip);  // XGetPixel only reads
        if (!palette_.empty()) {
            // Pixels are colormap entries; beyond the colormap (never on a sane server) is black.
            const Bgr black{};
            for (int x = 0; x < width; ++x, out += 3) {
                const unsigned long pixel = strip.bits_per_pixel == 8 ? in[x] : XGetPixel(&image, x, y);
                const Bgr& colour = pixel < palette_.size() ? palette_[pixel] : black;
                std::copy(colour.begin(), colour.end(), out);
            }
            return;
        }
        if (strip.bits_per_pixel == 32 && strip.byte_order == LSBFirst && strip.red_mask == 0xFF0000 &&
            strip.green_mask == 0xFF00 && strip.blue_mask == 0xFF) {
            // Bytes B, G, R, pad: the usual 24-bit screen.
            packPixels(in, out, std::size_t(width), PixelOrder::Bgrx);
            return;
        }
        // Any other direct-colour layout (16-bit screens, a big-endian server): pixel by pixel.
        for (int x = 0; x < width; ++x, out += 3) {
            const unsigned long pixel = XGetPixel(&image, x, y);
            out[0] = blue_.of(pixel);
            out[1] = green_.of(pixel);
            out[2] = red_.of(pixel);
        }
    }

private:
    using Bgr = std::array<unsigned char, 3>;
    // 16-bit indexed screens have 65536 entries; none has more.
    static constexpr int kMostEntries = 1 << 16;

    Channel red_{0}, green_{0}, blue_{0};
    std::vector<Bgr> palette_;  // empty on direct-colour screens
};

// XShmCreateImage points an image's obdata at our XShmSegmentInfo (XShmGetImage reads it there)
// and its data into the segment: neither is XDestroyImage's to free.
void destroySharedImage(XImage* image)
{
    image->data = nullptr;
    image->obdata = nullptr;
    XDestroyImage(image);
}

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using OwnedImage = std::unique_ptr<XImage, ImageDeleter>;

}  // namespace

// A strip of rows shared with the server through MIT-SHM. Unusable on servers without the
// extension and on remote ones, which accept it but cannot attach our segment.
class SharedStrip {
public:
    SharedStrip(Display* display, Visual* visual, int depth, int width, int rows) : display_(display)
    {
        if (!XShmQueryExtension(display))
            return;
        image_ = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &shm_, width, rows);
        if (!image_)
            return;
        shm_.shmid = shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * rows, IPC_CREAT | 0600);
        if (shm_.shmid >= 0) {
            shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, SHM_RDONLY));
            // Marked for removal at once: the segment goes when we and the server let go of it,
            // even if we are killed.
            shmctl(shm_.shmid, IPC_RMID, nullptr);
            if (shm_.shmaddr != reinterpret_cast<char*>(-1)) {
                image_->data = shm_.shmaddr;
                shm_.readOnly = False;  // the server writes, we only read
                attached_ = XShmAttach(display, &shm_);
                if (attached_)
                    return;
                shmdt(shm_.shmaddr);
            }
        }
        destroySharedImage(image_);
        image_ = nullptr;
    }

    ~SharedStrip()
    {
        if (attached_) {
            XShmDetach(display_, &shm_);
            shmdt(shm_.shmaddr);
        }
        if (image_)
            destroySharedImage(image_);
    }

    SharedStrip(const SharedStrip&) = delete;
    SharedStrip& operator=(const SharedStrip&) = delete;

    // The rows [y, y + rows) of the window, or nullptr when the server refuses.
    const XImage* read(Window window, int y, int rows)
    {
        if (!attached_)
            return nullptr;
        image_->height = rows;
        const unsigned long before = errorCount();
        if (!XShmGetImage(display_, window, image_, 0, y, AllPlanes) || errorCount() != before)
            return nullptr;
        return image_;
    }

private:
    Display* display_;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
};

ScreenGrabber::ScreenGrabber(Display* display) : display_(display) {}

ScreenGrabber::~ScreenGrabber() = default;

void ScreenGrabber::grab(std::unique_ptr<BmpFile>& file, int screen)
{
    Display* display = display_;
    Visual* visual = DefaultVisual(display, screen);
    const Window root = RootWindow(display, screen);
    // The root's size now, not the one at connection time: a screen can be resized (RandR)
    // while we serve.
    Window ignoredRoot;
    int ignoredX, ignoredY;
    unsigned int width, height, ignoredBorder, ignoredDepth;
    if (!XGetGeometry(display, root, &ignoredRoot, &ignoredX, &ignoredY, &width, &height, &ignoredBorder,
                      &ignoredDepth))
        throw std::runtime_error("the X server did not tell the screen's size");
    if (!file || file->width() != int(width) || file->height() != int(height))
        file = std::make_unique<BmpFile>(int(width), int(height));

    const int rows = std::clamp(int(kStripBytes / (std::size_t(width) * 4)), 1, int(height));
    if (sharing_ && (!shared_ || sharedScreen_ != screen || sharedWidth_ != int(width) || sharedRows_ != rows)) {
        shared_.reset();
        shared_ = std::make_unique<SharedStrip>(display, visual, DefaultDepth(display, screen), int(width), rows);
        sharedScreen_ = screen;
        sharedWidth_ = int(width);
        sharedRows_ = rows;
    }
    const RowPacker packer(display, screen);
    for (int y = 0; y < int(height); y += rows) {
        const int n = std::min(rows, int(height) - y);
        const XImage* strip = sharing_ ? shared_->read(root, y, n) : nullptr;
        OwnedImage plain;
        if (!strip) {
            // Refused once, refused for good: the server is remote or has no MIT-SHM.
            sharing_ = false;
            shared_.reset();
            plain.reset(XGetImage(display, root, 0, y, int(width), n, AllPlanes, ZPixmap));
            if (!plain)
                throw std::runtime_error("the X server did not hand over the screen's pixels");
            strip = plain.get();
        }
        for (int i = 0; i < n; ++i)
            packer.pack(*strip, i, file->row(y + i));
    }
}

}  // namespace capture
