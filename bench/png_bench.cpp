// How long screencapture's owner takes to hand over the screen as image/bmp and as image/png,
// on the X display it is started on, beside the tools a user would otherwise use for a PNG:
//   image/bmp        a capture's picture read to its last byte by a client of its own;
//   first image/png  the same picture's PNG, asked for right after the capture: made, then read;
//   image/png again  asked for once more: read only;
//   xclip -i         `xclip -selection clipboard -t image/png -i FILE` of the PNG maim wrote,
//                    read the same way once xclip owns the clipboard;
//   maim -u          `maim -u FILE`, writing the screen as PNG.
// Usage: png_bench <screencapture> <label of the screen's content> [repetitions (default 10)]
// Prints one Markdown table row (columns: run_png_bench.sh), medians in milliseconds.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Display* display;
Window window;
Atom clipboard, incr, slot;

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "png_bench: %s\n", why.c_str());
    std::exit(1);
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool waitFor(int type, XEvent& event, Clock::time_point deadline)
{
    for (;;) {
        while (XPending(display)) {
            XNextEvent(display, &event);
            if (event.type == type && event.xany.window == window)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, int(left));
    }
}

// Appends our property's bytes to `bytes` and deletes it; returns its type.
Atom take(std::vector<unsigned char>& bytes)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, slot, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success)
        fail("cannot read our own property");
    if (data) {
        if (type != incr)
            bytes.insert(bytes.end(), data, data + count * std::size_t(format / 8));
        XFree(data);
    }
    return type;
}

// The clipboard's content of this type, read to its last byte, in pieces or not.
std::vector<unsigned char> read(const char* target)
{
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    std::vector<unsigned char> bytes;
    XConvertSelection(display, clipboard, XInternAtom(display, target, False), slot, window, CurrentTime);
    XEvent event;
    if (!waitFor(SelectionNotify, event, deadline) || event.xselection.property == None)
        fail(std::string("no ") + target + " on the clipboard");
    if (take(bytes) != incr)
        return bytes;
    for (;;) {
        if (!waitFor(PropertyNotify, event, deadline))
            fail(std::string("the transfer of ") + target + " stalled");
        if (event.xproperty.atom != slot || event.xproperty.state != PropertyNewValue)
            continue;
        const std::size_t before = bytes.size();
        take(bytes);
        if (bytes.size() == before)
            return bytes;
    }
}

void run(std::vector<const char*> command)
{
    command.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // xclip's background process keeps what it is given: not our caller's pipes.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(command[0], const_cast<char**>(command.data()));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(std::string(command[0]) + " failed");
}

// A PNG of the screen's size: the signature and the size in its header.
void checkPng(const std::vector<unsigned char>& png, const char* what)
{
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24 || std::memcmp(png.data(), signature, 8) != 0)
        fail(std::string(what) + " is not a PNG");
    const auto big = [&](int at) {
        return unsigned(png[at]) << 24 | unsigned(png[at + 1]) << 16 | unsigned(png[at + 2]) << 8 | png[at + 3];
    };
    if (int(big(16)) != DisplayWidth(display, 0) || int(big(20)) != DisplayHeight(display, 0))
        fail(std::string(what) + " is not of the screen's size");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        fail("usage: png_bench <screencapture> <content> [repetitions]");
    const char* tool = argv[1];
    const int repetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the display");
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    incr = XInternAtom(display, "INCR", False);
    slot = XInternAtom(display, "PNG_BENCH", False);
    const std::string file = "/tmp/png_bench." + std::to_string(getpid()) + ".png";

    std::vector<double> bmp, firstPng, againPng, xclip, maim;
    std::size_t bmpBytes = 0, pngBytes = 0, maimBytes = 0;
    run({tool, "-c", "-x"});  // starts the owner
    for (int i = 0; i < repetitions; ++i) {
        // Each form is the first read of a picture of its own: the first read after a capture
        // takes longer than the next.
        run({tool, "-c", "-x"});
        auto start = Clock::now();
        bmpBytes = read("image/bmp").size();
        bmp.push_back(msSince(start));
        run({tool, "-c", "-x"});
        start = Clock::now();
        std::vector<unsigned char> png = read("image/png");
        firstPng.push_back(msSince(start));
        checkPng(png, "the first image/png");
        pngBytes = png.size();
        start = Clock::now();
        if (read("image/png") != png)
            fail("a second request for the same picture's PNG got other bytes");
        againPng.push_back(msSince(start));

        start = Clock::now();
        run({"maim", "-u", file.c_str()});
        maim.push_back(msSince(start));
        const Window before = XGetSelectionOwner(display, clipboard);
        run({"xclip", "-selection", "clipboard", "-t", "image/png", "-i", file.c_str()});
        // Its background process may take the clipboard after the command has ended.
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (XGetSelectionOwner(display, clipboard) == before) {
            if (Clock::now() > deadline)
                fail("xclip did not take the clipboard");
            usleep(1000);
        }
        start = Clock::now();
        png = read("image/png");
        xclip.push_back(msSince(start));
        checkPng(png, "xclip's image/png");
        maimBytes = png.size();
    }
    std::remove(file.c_str());
    const double b = median(bmp), f = median(firstPng);
    std::printf("| %dx%d | %s | %.1f | %.1f | %.1f | %.2fx | %.1f | %.1f | %.1f | %.2f | %.1f |\n",
                DisplayWidth(display, 0), DisplayHeight(display, 0), argv[2], b, f, median(againPng), f / b,
                double(bmpBytes) / 1e6, double(pngBytes) / 1e6, median(xclip), double(maimBytes) / 1e6, median(maim));
    XCloseDisplay(display);
    return 0;
}
