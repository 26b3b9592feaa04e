/*
 * Opens an xcb connection of its own and makes every wait end at a deadline. WaitAnyReply and
 * NextEvent each flush, take whatever xcb already holds, and otherwise sleep in poll() on the
 * socket through Readable until data comes or the deadline passes. timedOut_ is cleared at each
 * wait's start and set only when time ran out, not when the connection broke. Intern and Atom keep
 * a name-to-atom cache for the connection's life.
 */
#include "framework/XLink.h"

#include <poll.h>
#include <xcb/xcbext.h>  // xcb_poll_for_reply

#include <algorithm>
#include <cerrno>
#include <utility>

namespace fw {

std::shared_ptr<XLink> XLink::Open() {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // The screen number from xcb_connect picks the root: with screen 2 the iterator steps twice, and
  // if there are fewer screens rem reaches 0 and Open gives up.
  for (; it.rem > 0 && screen > 0; --screen) xcb_screen_next(&it);
  if (it.rem == 0) {
    xcb_disconnect(connection);
    return nullptr;
  }
  return std::shared_ptr<XLink>(new XLink(connection, it.data->root));
}

XLink::~XLink() { xcb_disconnect(connection_); }

// Writing can make xcb read what the server sent meanwhile into its own queues, where a poll()
// on the socket no longer sees it: every wait flushes first and only then looks and sleeps.
bool XLink::Flush() { return xcb_flush(connection_) > 0; }

bool XLink::Readable(Clock::time_point deadline) {
  // Rounded up, so 0.4 ms left waits 1 ms instead of counting as already past.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) {
    timedOut_ = true;
    return false;
  }
  pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
  // poll() takes an int, so a long wait sleeps at most a minute at a time; callers loop and ask
  // again.
  const int ready = poll(&p, 1, int(std::min<long long>(left, 60000)));
  if (ready == 0) timedOut_ = true;
  // An interrupted poll() counts as readable, so the caller loops and checks the deadline again.
  return ready > 0 || (ready < 0 && errno == EINTR);
}

void* XLink::WaitAnyReply(unsigned int sequence, Clock::time_point deadline) {
  timedOut_ = false;
  if (Flush()) {
    for (;;) {
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      // Reads what has arrived, events included: they wait in xcb's queue for NextEvent.
      if (xcb_poll_for_reply(connection_, sequence, &reply, &error)) {
        std::free(error);
        return reply;
      }
      if (Broken() || !Readable(deadline)) break;
    }
  }
  // A lost connection is not a timeout, even if time also ran out.
  if (Broken()) timedOut_ = false;
  xcb_discard_reply(connection_, sequence);
  return nullptr;
}

XOwned<xcb_generic_event_t> XLink::NextEvent(Clock::time_point deadline) {
  timedOut_ = false;
  if (!Flush()) return nullptr;
  for (;;) {
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
      return XOwned<xcb_generic_event_t>(event);
    if (Broken() || !Readable(deadline)) {
      if (Broken()) timedOut_ = false;
      return nullptr;
    }
  }
}

bool XLink::Intern(const std::vector<std::string>& names, Clock::time_point deadline) {
  // Every request goes out before any reply is awaited, so they share one round trip.
  std::vector<std::pair<const std::string*, xcb_intern_atom_cookie_t>> asked;
  for (const std::string& name : names)
    if (!atoms_.contains(name))
      asked.emplace_back(&name, xcb_intern_atom(connection_, 0, std::uint16_t(name.size()), name.data()));
  bool all = true;
  for (auto& [name, cookie] : asked) {
    auto reply = WaitReply<xcb_intern_atom_reply_t>(cookie.sequence, deadline);
    if (reply) atoms_[*name] = reply->atom;
    else all = false;
  }
  return all;
}

void XLink::LetGoOfRetiring() {
  if (retiring.window == XCB_NONE) return;
  // retiring is cleared before the destroy goes out.
  xcb_destroy_window(connection_, std::exchange(retiring, {}).window);
  xcb_flush(connection_);
}

xcb_atom_t XLink::Atom(const std::string& name) const {
  const auto found = atoms_.find(name);
  return found == atoms_.end() ? xcb_atom_t(XCB_NONE) : found->second;
}

}  // namespace fw
