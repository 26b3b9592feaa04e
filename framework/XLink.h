#pragma once
// An X connection of the framework's own (xcb) on which every wait ends by a deadline: a client
// that never answers, or a server that has gone, cannot hold the caller. Shared by the clipboard
// reader and the data it leaves on the server, which may outlive the reader's next connection.
#include <xcb/xcb.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

struct FreeWithC {
  void operator()(void* p) const { std::free(p); }
};
// What xcb hands over, freed with free().
template <class T>
using XOwned = std::unique_ptr<T, FreeWithC>;

class XLink {
 public:
  using Clock = std::chrono::steady_clock;

  // A connection to the display DISPLAY names; nullptr when there is none.
  static std::shared_ptr<XLink> Open();
  ~XLink();
  XLink(const XLink&) = delete;
  XLink& operator=(const XLink&) = delete;

  xcb_connection_t* Connection() const { return connection_; }
  xcb_window_t Root() const { return root_; }
  bool Broken() const { return xcb_connection_has_error(connection_) != 0; }
  // Whether the last wait that failed ran out of time (rather than losing the connection).
  bool TimedOut() const { return timedOut_; }

  // Sends what is queued. Then the reply to that request, or nullptr at the deadline or when the
  // connection is lost (the late reply is then thrown away when it comes).
  template <class Reply>
  XOwned<Reply> WaitReply(unsigned int sequence, Clock::time_point deadline) {
    return XOwned<Reply>(static_cast<Reply*>(WaitAnyReply(sequence, deadline)));
  }
  // Sends what is queued. Then the next event, or nullptr at the deadline or when the connection
  // is lost.
  XOwned<xcb_generic_event_t> NextEvent(Clock::time_point deadline);

  // The atoms of these names, asked for together; false when they did not all come in time.
  bool Intern(const std::vector<std::string>& names, Clock::time_point deadline);
  // An atom Intern has brought; XCB_NONE for any other name.
  xcb_atom_t Atom(const std::string& name) const;

  // The window of the last held transfer that was let go, with the `pieces` properties that hold
  // its pieces (see SelectionTransfer): the next held transfer frees them one at a time, each
  // just before the owner sends a new piece, so the server reuses their memory.
  struct Retiring {
    xcb_window_t window = XCB_NONE;
    std::size_t pieces = 0;
  };
  Retiring retiring;
  // Destroys the retiring window, if any.
  void LetGoOfRetiring();

 private:
  XLink(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {}
  void* WaitAnyReply(unsigned int sequence, Clock::time_point deadline);
  bool Flush();
  bool Readable(Clock::time_point deadline);

  xcb_connection_t* connection_;
  xcb_window_t root_;
  bool timedOut_ = false;
  std::unordered_map<std::string, xcb_atom_t> atoms_;
};

}  // namespace fw
