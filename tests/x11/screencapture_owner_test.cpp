// The bundle's screencapture against whatever listens where its warm owner should: a listener
// that never accepts, one that accepts and never answers, one that answers only half, one that
// answers late, and a socket's file left by an owner that was killed. Each costs the command a bounded wait (far from the 10 s a blocking wait would
// take), then it captures itself: the clipboard holds the screen's new colour, and the name leads
// to the new owner, which answers the next capture.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/SelectionOwner.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Well above the command's own bounds (a few hundred ms) on a loaded machine, well below a
// blocking wait's 10 s.
constexpr auto kBounded = 3s;

// What the stand-in at the owner's address does with each connection.
enum class Stand { NeverAccepts, AcceptsSilently, HearsThenStalls, AnswersLate, Gone };

struct Case {
  const char* name;
  Stand stand;
  bool abstract;  // at the abstract name, as when the runtime folder is not private
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

template <class T>
struct Reply {
  T* p;
  ~Reply() { std::free(p); }
};

// A socket listening at `path` (or, with `abstract`, at that abstract name).
int Listen(const std::string& address, bool abstract) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path + (abstract ? 1 : 0), address.data(), address.size());
  const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + address.size() + 1);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), length) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Plays the misbehaving owner on a thread of its own until destroyed.
class StandIn {
 public:
  StandIn(int fd, Stand stand) : fd_(fd), stand_(stand) {
    if (stand == Stand::Gone) {
      close(fd_);  // its file stays, naming nobody
      fd_ = -1;
    } else if (stand != Stand::NeverAccepts) {
      thread_ = std::thread([this] { Serve(); });
    }
  }
  ~StandIn() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int client : clients_) close(client);
    if (fd_ >= 0) close(fd_);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      clients_.push_back(client);
      char request;
      if (stand_ == Stand::AcceptsSilently || read(client, &request, 1) != 1) continue;
      if (stand_ == Stand::HearsThenStalls) {
        send(client, "h", 1, MSG_NOSIGNAL);
        continue;
      }
      std::this_thread::sleep_for(1s);
      send(client, "h\0y", 3, MSG_NOSIGNAL);  // heard, its last picture took no time, owned
    }
  }

  int fd_;
  Stand stand_;
  std::atomic<bool> stop_{false};
  std::vector<int> clients_;
  std::thread thread_;
};

class ScreencaptureOwnerTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    server_.emplace("64x48x24");
    char folder[] = "/tmp/screencapture-test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    runtime_ = folder;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    c_ = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c_));
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  void TearDown() override {
    if (c_) xcb_disconnect(c_);
    server_.reset();  // its owners end with it
    std::filesystem::remove_all(runtime_);
  }

  std::string OwnerPath() const { return runtime_ + "/brindlex/screencapture-" + server_->Name(); }
  static std::string AbstractName() {
    return "brindlex-screencapture/" + std::to_string(getuid()) + "/" + std::getenv("DISPLAY");
  }

  void ShowColour(std::uint32_t rgb) {
    xcb_change_window_attributes(c_, root_, XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(c_, 0, root_, 0, 0, 0, 0);
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // a round trip
  }

  // Runs the command; its exit status, and how long it took.
  static int Capture(Clock::duration& took) {
    const std::string tool = std::string(std::getenv("BRINDLEX_BUNDLE")) + "/bin/screencapture";
    const char* argv[] = {tool.c_str(), "-c", "-x", nullptr};
    const auto start = Clock::now();
    pid_t pid;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    took = Clock::now() - start;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  xcb_atom_t Atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> r{
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr)};
    return r.p ? r.p->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  // The colour of the top-left pixel of the clipboard's BMP (small enough to come whole).
  std::optional<std::uint32_t> ClipboardColour() {
    const xcb_window_t window = xcb_generate_id(c_);
    xcb_create_window(c_, 0, window, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    const xcb_atom_t slot = Atom("SLOT");
    xcb_convert_selection(c_, window, Atom("CLIPBOARD"), Atom("image/bmp"), slot, XCB_CURRENT_TIME);
    xcb_flush(c_);
    std::optional<std::uint32_t> colour;
    const auto deadline = Clock::now() + 5s;
    while (Clock::now() < deadline) {
      xcb_generic_event_t* event = xcb_poll_for_event(c_);
      if (!event) {
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        poll(&p, 1, 50);
        continue;
      }
      const bool notified = (event->response_type & 0x7F) == XCB_SELECTION_NOTIFY;
      const bool refused = notified && reinterpret_cast<xcb_selection_notify_event_t*>(event)->property == XCB_NONE;
      free(event);
      if (!notified) continue;
      if (refused) break;
      Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
          c_, xcb_get_property(c_, 1, window, slot, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr)};
      const auto* bytes = r.p ? static_cast<const std::uint8_t*>(xcb_get_property_value(r.p)) : nullptr;
      if (bytes && xcb_get_property_value_length(r.p) > 57 && bytes[0] == 'B' && bytes[1] == 'M')
        colour = std::uint32_t(bytes[56]) << 16 | std::uint32_t(bytes[55]) << 8 | bytes[54];
      break;
    }
    xcb_destroy_window(c_, window);
    xcb_flush(c_);
    return colour;
  }

  std::optional<testing_x11::XvfbServer> server_;
  std::string runtime_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
};

TEST_P(ScreencaptureOwnerTest, IsWaitedForABoundedTimeThenCapturesItself) {
  const Case& c = GetParam();
  std::optional<StandIn> standIn;
  struct stat standInFile {};
  if (c.abstract) {
    // A runtime folder open to others is not used: the abstract name is.
    ASSERT_EQ(chmod(runtime_.c_str(), 0755), 0);
    const int fd = Listen(AbstractName(), true);
    ASSERT_GE(fd, 0);
    standIn.emplace(fd, c.stand);
  } else {
    ASSERT_EQ(mkdir((runtime_ + "/brindlex").c_str(), 0700), 0);
    const int fd = Listen(OwnerPath(), false);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(stat(OwnerPath().c_str(), &standInFile), 0);
    standIn.emplace(fd, c.stand);
  }

  // Twice: a second capture must not be held up again, whether it found a new owner or not.
  for (const std::uint32_t colour : {0x0A00FFu, 0x30C060u}) {
    ShowColour(colour);
    Clock::duration took;
    ASSERT_EQ(Capture(took), 0);
    EXPECT_LT(took, kBounded) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(ClipboardColour(), colour);
  }

  if (!c.abstract) {
    // The name was taken over: it leads to the new owner, not to the one that failed to answer.
    struct stat now {};
    ASSERT_EQ(stat(OwnerPath().c_str(), &now), 0);
    EXPECT_TRUE(S_ISSOCK(now.st_mode));
    EXPECT_NE(now.st_ino, standInFile.st_ino);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, ScreencaptureOwnerTest,
    ::testing::Values(Case{"NeverAccepts", Stand::NeverAccepts, false},
                      Case{"AcceptsAndNeverAnswers", Stand::AcceptsSilently, false},
                      Case{"AnswersThenNeverOwns", Stand::HearsThenStalls, false},
                      Case{"AnswersLate", Stand::AnswersLate, false},
                      Case{"LeftByAKilledOwner", Stand::Gone, false},
                      Case{"AbstractNameNeverAccepts", Stand::NeverAccepts, true},
                      Case{"AbstractNameAcceptsAndNeverAnswers", Stand::AcceptsSilently, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
