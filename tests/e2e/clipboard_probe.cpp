// A clipboard client for the end-to-end tests of screencapture's owner, doing what no stock tool
// does: reading fast and timing each read, flooding the owner, asking it after it lost the
// clipboard, and reaching its socket as another process would.
//
//   clipboard_probe captures <screencapture> <count>
//       runs the command <count> times, each followed at once by a read of the picture; fails
//       when a command fails, a picture is not the screen's size, or a read takes over 1 s
//   clipboard_probe flood <count> [target (default image/bmp)]
//       sends <count> requests for the picture in that form naming windows that do not exist,
//       then reads it; prints the read's milliseconds
//   clipboard_probe owners <seconds>
//       only counts the new owners of the clipboard for <seconds>; prints "pictures N"
//   clipboard_probe manager <seconds> [<x> <y> <RRGGBB>]
//       does what a clipboard manager that keeps every picture does, for <seconds>: at each new
//       owner of the clipboard (each capture) asks for TARGETS, then for image/png to its last
//       byte, while captures go on (those that came meanwhile are counted, and the newest is
//       fetched); prints "pictures N" (owners seen), "fetched N", "refused N"; fails when what
//       it fetched is not a PNG of the screen's size, or, given a point and a colour, when
//       libpng decodes it to another colour there
//   clipboard_probe stall
//       starts a transfer it never finishes, takes the clipboard, prints "taken" and waits to be
//       ended, holding the transfer as a stalled reader would
//   clipboard_probe ask <socket>      asks for a picture of screen 0; prints "answer" when the owner
//                                     confirmed it, "closed" when it did not, "unreachable" when
//                                     the socket cannot be reached
//   clipboard_probe listen <socket>   listens there until ended, accepting nothing
// A socket is a path when it starts with "/", else a name in the abstract namespace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <png.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Display* display;
Window window;
Atom clipboard, bmp, incr, targets, slot;
int fixesEvent = -1;  // the first XFixes event, once watching the clipboard's owner
long ownersSeen = 0;  // XFixes selection notifies that came

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "clipboard_probe: %s\n", why.c_str());
  std::exit(1);
}

// Waits for an event of that type on our window, up to the deadline.
bool waitFor(int type, XEvent& event, Clock::time_point deadline) {
  for (;;) {
    while (XPending(display)) {
      XNextEvent(display, &event);
      if (fixesEvent >= 0 && event.type == fixesEvent + XFixesSelectionNotify) {
        ++ownersSeen;
        continue;
      }
      if (event.type == type && event.xany.window == window) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, int(left));
  }
}

std::vector<unsigned char> takeProperty(Atom& type) {
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<unsigned char> bytes;
  if (XGetWindowProperty(display, window, slot, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success)
    fail("cannot read our own property");
  if (data) {
    bytes.assign(data, data + count * (format == 32 ? sizeof(long) : std::size_t(format / 8)));
    XFree(data);
  }
  return bytes;
}

// The clipboard's content in that form, INCR or not; empty when there is none within the time.
std::vector<unsigned char> readForm(Atom target, std::chrono::milliseconds within) {
  const auto deadline = Clock::now() + within;
  XConvertSelection(display, clipboard, target, slot, window, CurrentTime);
  XEvent event;
  if (!waitFor(SelectionNotify, event, deadline) || event.xselection.property == None) return {};
  Atom type;
  std::vector<unsigned char> bytes = takeProperty(type);
  if (type != incr) return bytes;
  bytes.clear();
  for (;;) {
    if (!waitFor(PropertyNotify, event, deadline)) return {};
    if (event.xproperty.atom != slot || event.xproperty.state != PropertyNewValue) continue;
    const std::vector<unsigned char> piece = takeProperty(type);
    if (piece.empty()) return bytes;
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  }
}

void open() {
  display = XOpenDisplay(nullptr);
  if (!display) fail("cannot open the display");
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  clipboard = XInternAtom(display, "CLIPBOARD", False);
  bmp = XInternAtom(display, "image/bmp", False);
  incr = XInternAtom(display, "INCR", False);
  targets = XInternAtom(display, "TARGETS", False);
  slot = XInternAtom(display, "PROBE", False);
}

std::vector<unsigned char> readPicture(std::chrono::milliseconds within) { return readForm(bmp, within); }

int captures(const char* tool, int count) {
  open();
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  double slowest = 0;
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      execl(tool, tool, "-c", "-x", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("capture " + std::to_string(i) + " failed");
    const auto start = Clock::now();
    const std::vector<unsigned char> picture = readPicture(std::chrono::seconds(15));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    slowest = std::max(slowest, ms);
    if (picture.size() < 54 || picture[0] != 'B' || picture[1] != 'M')
      fail("read " + std::to_string(i) + " found no picture");
    std::int32_t w, h;
    std::memcpy(&w, &picture[18], 4);
    std::memcpy(&h, &picture[22], 4);
    if (w != width || std::abs(h) != height) fail("read " + std::to_string(i) + " found a picture of another size");
    if (ms > 1000) fail("read " + std::to_string(i) + " took " + std::to_string(int(ms)) + " ms");
  }
  std::printf("slowest read %.1f ms\n", slowest);
  return 0;
}

int flood(int count, const char* form) {
  open();
  const Atom target = XInternAtom(display, form, False);
  const Window owner = XGetSelectionOwner(display, clipboard);
  if (owner == None) fail("nobody owns the clipboard");
  for (int i = 0; i < count; ++i) {
    XEvent request{};
    request.xselectionrequest.type = SelectionRequest;
    request.xselectionrequest.owner = owner;
    request.xselectionrequest.requestor = XAllocID(display);  // an id no window has
    request.xselectionrequest.selection = clipboard;
    request.xselectionrequest.target = target;
    request.xselectionrequest.property = slot;
    request.xselectionrequest.time = CurrentTime;
    XSendEvent(display, owner, False, NoEventMask, &request);
  }
  XSync(display, False);
  const auto start = Clock::now();
  if (readForm(target, std::chrono::seconds(60)).empty()) fail("no picture after the flood");
  std::printf("%.0f\n", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  return 0;
}

int stall() {
  open();
  const Window owner = XGetSelectionOwner(display, clipboard);
  if (owner == None) fail("nobody owns the clipboard");
  // A transfer in pieces begun and left standing.
  XConvertSelection(display, clipboard, bmp, slot, window, CurrentTime);
  XEvent event;
  if (!waitFor(SelectionNotify, event, Clock::now() + std::chrono::seconds(5)) ||
      event.xselection.property == None)
    fail("the owner did not answer the request");
  Atom type;
  unsigned char* data = nullptr;
  int format;
  unsigned long count, after;
  XGetWindowProperty(display, window, slot, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
  if (data) XFree(data);
  if (type != incr) fail("the picture is too small to come in pieces");
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) fail("cannot take the clipboard");
  XSync(display, False);
  std::printf("taken\n");
  std::fflush(stdout);
  pause();
  return 0;
}

// A PNG of the screen's size: the signature, the header's size, and the end chunk last.
bool isScreenPng(const std::vector<unsigned char>& png) {
  static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const unsigned char end[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  if (png.size() < 45 || std::memcmp(png.data(), signature, 8) != 0 ||
      std::memcmp(png.data() + png.size() - 8, end, 8) != 0)
    return false;
  const auto big = [&](std::size_t at) {
    return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8 |
           png[at + 3];
  };
  return int(big(16)) == DisplayWidth(display, DefaultScreen(display)) &&
         int(big(20)) == DisplayHeight(display, DefaultScreen(display));
}

// The colour at (x, y) of a PNG, decoded by libpng, as RRGGBB; empty when it does not decode.
std::string pngColourAt(const std::vector<unsigned char>& bytes, int x, int y) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return "";
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return "";
  if (x < 0 || y < 0 || x >= int(image.width) || y >= int(image.height)) return "";
  char text[7];
  const unsigned char* p = &pixels[(std::size_t(y) * image.width + std::size_t(x)) * 3];
  std::snprintf(text, sizeof text, "%02X%02X%02X", p[0], p[1], p[2]);
  return text;
}

struct Expected {
  int x = -1, y = -1;
  std::string colour;
};

int manager(int seconds, bool fetch, const Expected& expected = {}) {
  open();
  int errorBase;
  if (!XFixesQueryExtension(display, &fixesEvent, &errorBase)) fail("the server has no XFixes");
  XFixesSelectSelectionInput(display, DefaultRootWindow(display), clipboard, XFixesSetSelectionOwnerNotifyMask);
  const Atom png = XInternAtom(display, "image/png", False);
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  long fetched = 0, refused = 0, handled = 0;
  while (Clock::now() < end) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == fixesEvent + XFixesSelectionNotify) ++ownersSeen;
    }
    if (ownersSeen == handled || !fetch) {
      handled = ownersSeen;
      pollfd p{ConnectionNumber(display), POLLIN, 0};
      poll(&p, 1, 100);
      continue;
    }
    handled = ownersSeen;
    const std::vector<unsigned char> list = readForm(targets, std::chrono::seconds(10));
    const Atom* offered = reinterpret_cast<const Atom*>(list.data());
    const Atom* offeredEnd = offered + list.size() / sizeof(Atom);
    std::vector<unsigned char> picture;
    if (std::find(offered, offeredEnd, png) != offeredEnd) picture = readForm(png, std::chrono::seconds(10));
    if (picture.empty()) {
      ++refused;
      continue;
    }
    if (!isScreenPng(picture))
      fail("fetched " + std::to_string(picture.size()) + " bytes that are no PNG of the screen");
    if (!expected.colour.empty()) {
      const std::string colour = pngColourAt(picture, expected.x, expected.y);
      if (colour != expected.colour)
        fail("the PNG shows \"" + colour + "\" at " + std::to_string(expected.x) + "," + std::to_string(expected.y));
    }
    ++fetched;
  }
  std::printf("pictures %ld\n", ownersSeen);
  if (fetch) std::printf("fetched %ld\nrefused %ld\n", fetched, refused);
  return 0;
}

socklen_t address(const char* name, sockaddr_un& a) {
  a = {};
  a.sun_family = AF_UNIX;
  const bool path = name[0] == '/';
  const std::size_t n = std::min(std::strlen(name), sizeof a.sun_path - 1);
  std::memcpy(a.sun_path + (path ? 0 : 1), name, n);
  return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
}

// Reads one byte, waiting up to 5 s.
bool readByte(int fd, char& byte) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 5000) > 0 && read(fd, &byte, 1) == 1;
}

int ask(const char* name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a;
  const socklen_t n = address(name, a);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), n) != 0) {
    std::printf("unreachable\n");
    return 0;
  }
  const char screen = 0;
  char heard = 0, tens = 0, owned = 0;  // tens: what the owner's last picture took
  const bool answered = send(fd, &screen, 1, MSG_NOSIGNAL) == 1 && readByte(fd, heard) && readByte(fd, tens) &&
                        readByte(fd, owned);
  std::printf(answered && heard == 'h' && owned == 'y' ? "answer\n" : "closed\n");
  return 0;
}

int listenAs(const char* name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a;
  const socklen_t n = address(name, a);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || listen(fd, 8) != 0) fail("cannot listen");
  std::printf("listening\n");
  std::fflush(stdout);
  pause();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "captures" && argc == 4) return captures(argv[2], std::atoi(argv[3]));
  if (mode == "flood" && (argc == 3 || argc == 4)) return flood(std::atoi(argv[2]), argc == 4 ? argv[3] : "image/bmp");
  if (mode == "owners" && argc == 3) return manager(std::atoi(argv[2]), false);
  if (mode == "manager" && argc == 3) return manager(std::atoi(argv[2]), true);
  if (mode == "manager" && argc == 6)
    return manager(std::atoi(argv[2]), true, {std::atoi(argv[3]), std::atoi(argv[4]), argv[5]});
  if (mode == "stall" && argc == 2) return stall();
  if (mode == "ask" && argc == 3) return ask(argv[2]);
  if (mode == "listen" && argc == 3) return listenAs(argv[2]);
  std::fprintf(stderr,
               "usage: clipboard_probe captures TOOL N | flood N [TARGET] | owners SECONDS | manager SECONDS [X Y RRGGBB] | stall | ask SOCKET | "
               "listen SOCKET\n");
  return 2;
}
