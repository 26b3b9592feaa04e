#include "framework/WindowManagerLink.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

namespace fw {

namespace {

struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

constexpr const char* kAtomNames[] = {"_NET_SUPPORTED",
                                      "_NET_MOVERESIZE_WINDOW",
                                      "_NET_WM_MOVERESIZE",
                                      "_NET_WM_STATE",
                                      "_NET_WM_STATE_FULLSCREEN",
                                      "_NET_WM_STATE_MAXIMIZED_VERT",
                                      "_NET_WM_STATE_MAXIMIZED_HORZ"};

// EWMH values.
constexpr long kGravityNorthWest = 1;
constexpr long kMoveResizeX = 1 << 8, kMoveResizeY = 1 << 9;
constexpr long kFromPager = 2 << 12;  // "the user's own": managers apply it as they would a pager's
constexpr long kMove = 8;             // _NET_WM_MOVERESIZE_MOVE
constexpr long kMoveCancel = 11;      // _NET_WM_MOVERESIZE_CANCEL
constexpr long kButton1 = 1;
constexpr long kFromApplication = 1;
constexpr long kStateRemove = 0;
constexpr int kNudges = 3;
constexpr int kPollsPerNudge = 6;
// Managers answer a request within milliseconds, a busy compositing one within a few frames.
constexpr int kAnswerWaitMs = 1000;

// X carries positions in 16 bits: a place beyond them would wrap around to the other side.
int ToX(int v) {
  return std::clamp(v, int(std::numeric_limits<std::int16_t>::min()),
                    int(std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

WindowManagerLink::WindowManagerLink(QWidget* window, HeldDrag heldDrag)
    : window_(window), heldDrag_(std::move(heldDrag)) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (QGuiApplication::platformName() != "xcb" || !x11 || !x11->connection()) return;
  connection_ = x11->connection();
  static_assert(std::size(kAtomNames) == kAtoms);
  xcb_intern_atom_cookie_t cookies[kAtoms];
  for (int i = 0; i < kAtoms; ++i)
    cookies[i] = xcb_intern_atom(connection_, 0,
                                 std::uint16_t(std::char_traits<char>::length(kAtomNames[i])),
                                 kAtomNames[i]);
  for (int i = 0; i < kAtoms; ++i) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
    atoms_[i] = reply ? reply->atom : XCB_NONE;
  }
  send_.setSingleShot(true);
  QObject::connect(&send_, &QTimer::timeout, [this] { SendTarget(); });
  // Often enough for the handlers to follow the pointer at a screen's pace.
  poll_.setInterval(15);
  QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
  QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowManagerLink::~WindowManagerLink() {
  if (connection_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

xcb_window_t WindowManagerLink::Id() const {
  return window_ ? xcb_window_t(window_->internalWinId()) : xcb_window_t(XCB_NONE);
}

bool WindowManagerLink::Attach() {
  const xcb_window_t id = Id();
  if (!connection_ || id == XCB_NONE) return false;
  if (id == attached_) return true;
  Reply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection_, xcb_query_tree(connection_, id), nullptr));
  if (!tree) return false;
  attached_ = id;
  root_ = tree->root;
  parent_ = tree->parent;
  return true;
}

bool WindowManagerLink::Supports(Atom atom) {
  if (!supported_) {
    xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, 0, root_, atoms_[kSupported], XCB_ATOM_ATOM, 0, 4096);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    supported_.emplace();
    if (reply && reply->format == 32) {
      const auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
      supported_->assign(list, list + xcb_get_property_value_length(reply.get()) / 4);
    }
  }
  return std::find(supported_->begin(), supported_->end(), atoms_[atom]) != supported_->end();
}

void WindowManagerLink::SendClientMessage(Atom type, const std::vector<long>& data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = Id();
  event.type = atoms_[type];
  for (std::size_t i = 0; i < data.size() && i < 5; ++i)
    event.data.data32[i] = std::uint32_t(data[i]);
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
}

QPoint WindowManagerLink::Position() const {
  if (target_) return *target_;
  return window_ ? window_->pos() : QPoint();
}

void WindowManagerLink::MoveTo(QPoint to) {
  if (!window_) return;
  to = QPoint(ToX(to.x()), ToX(to.y()));
  // Before it is shown the window has no manager yet: Qt places it.
  if (!window_->isVisible() || !Attach()) {
    window_->move(to);
    return;
  }
  target_ = to;
  if (held_) return;  // the manager moves it with the pointer
  if (dragging_ && route_ == Route::Manager) return HandOver({window_->x(), window_->y()});
  if (!answers_.Waiting()) send_.start(0);
}

// One request at a time, so that the answer to it tells where it left the window: a manager that
// refuses one takes the drag over from there. What is asked meanwhile goes as one request after.
void WindowManagerLink::SendTarget() {
  // No answer at all: the manager ignores the window's moves (sway does), and says so by silence.
  if (answers_.Waiting()) return Refused(reported_.value_or(WmPoint{window_->x(), window_->y()}));
  if (!target_ || held_ || !Attach()) return;
  const QPoint to = *target_;
  const WmPoint now = reported_.value_or(WmPoint{window_->x(), window_->y()});
  if (WmPoint{to.x(), to.y()} == now) {
    target_.reset();
    return;
  }
  if (Supports(kMoveResizeWindow)) {
    SendClientMessage(
        kMoveResizeWindow,
        {kGravityNorthWest | kMoveResizeX | kMoveResizeY | kFromPager, to.x(), to.y(), 0, 0});
  } else {
    const std::uint32_t values[] = {std::uint32_t(to.x()), std::uint32_t(to.y())};
    xcb_configure_window(connection_, Id(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection_);
  }
  sent_ = to;
  answers_.Asked({to.x(), to.y()});
  send_.start(kAnswerWaitMs);
}

void WindowManagerLink::DragBegins(QPoint pressOnScreen) {
  dragging_ = true;
  const QPoint at = Position();
  grab_ = {pressOnScreen.x() - at.x(), pressOnScreen.y() - at.y()};
}

void WindowManagerLink::DragEnds() {
  if (held_) {
    // A manager that began its move only after the release would wait for another press.
    SendClientMessage(kWmMoveResize, {0, 0, kMoveCancel, 0, kFromApplication});
    target_.reset();
  }
  dragging_ = false;
  held_ = false;
  poll_.stop();
}

void WindowManagerLink::HandOver(WmPoint windowNow) {
  send_.stop();
  answers_.Forget();
  const WmPoint anchor = DragAnchor(windowNow, grab_);
  // The manager can only take the pointer once the press's own grab is let go.
  xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
  SendClientMessage(kWmMoveResize,
                    {long(anchor.x), long(anchor.y), kMove, kButton1, kFromApplication});
  held_ = true;
  lastPointer_.reset();
  poll_.start();
}

void WindowManagerLink::Poll() {
  Reply<xcb_query_pointer_reply_t> pointer(
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
  if (!pointer) return;
  const QPoint at(pointer->root_x, pointer->root_y);
  if (!(pointer->mask & XCB_BUTTON_MASK_1)) {
    DragEnds();
    heldDrag_.released(at);
    return;
  }
  if (at != lastPointer_) {
    lastPointer_ = at;
    stillPolls_ = 0;
    heldDrag_.moved(at);
    return;
  }
  ++stillPolls_;
  // A manager moves the window as the pointer moves. Taking over after the pointer's last move, it
  // has not yet put the window under the pointer: the pointer is moved by one pixel and back, a
  // few times at most, a few frames apart (a manager may hold the window at an edge on purpose).
  // Relative moves, so that none undoes a move of the person's own.
  const WmPoint due{at.x() - grab_.x, at.y() - grab_.y};
  if (reported_ != due && stillPolls_ % kPollsPerNudge == 1 &&
      stillPolls_ < kPollsPerNudge * kNudges) {
    const std::int16_t step = at.x() > 0 ? -1 : 1;
    xcb_warp_pointer(connection_, XCB_NONE, XCB_NONE, 0, 0, 0, 0, step, 0);
    xcb_warp_pointer(connection_, XCB_NONE, XCB_NONE, 0, 0, 0, 0, std::int16_t(-step), 0);
    xcb_flush(connection_);
  }
}

void WindowManagerLink::Configured(const xcb_configure_notify_event_t& e, bool synthetic) {
  if (window_->minimumSize() == window_->maximumSize()) {
    const QSize own = window_->minimumSize();
    if (size_.AskBack({own.width(), own.height()}, {e.width, e.height})) {
      const std::uint32_t values[] = {std::uint32_t(own.width()), std::uint32_t(own.height())};
      xcb_configure_window(connection_, e.window,
                           XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
      xcb_flush(connection_);
    }
  }
  // A real event of a window inside the manager's frame gives its place in the frame.
  if (!synthetic && parent_ != root_) return;
  const WmPoint at{e.x, e.y};
  reported_ = at;
  if (held_) return;  // the manager's own moves
  if (answers_.Refused(at)) return Refused(at);
  if (answers_.Waiting()) return;
  send_.stop();
  if (target_ && *target_ != sent_)
    send_.start(0);
  else
    target_.reset();
}

void WindowManagerLink::Refused(WmPoint windowNow) {
  send_.stop();
  answers_.Forget();
  if (Supports(kWmMoveResize)) route_ = Route::Manager;
  if (route_ == Route::Manager && dragging_) return HandOver(windowNow);
  target_.reset();
}

void WindowManagerLink::StateChanged() {
  xcb_get_property_cookie_t cookie =
      xcb_get_property(connection_, 0, attached_, atoms_[kState], XCB_ATOM_ATOM, 0, 64);
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
  // A manager may delete the property rather than empty it: then the window has no state.
  if (!reply || reply->format != 32) return;
  const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  std::vector<long> takeBack;
  for (Atom state : {kFullScreen, kMaxVert, kMaxHorz})
    if (std::find(states, states + count, atoms_[state]) != states + count)
      takeBack.push_back(long(atoms_[state]));
  if (takeBack.empty()) return;
  for (std::size_t i = 0; i < takeBack.size(); i += 2)
    SendClientMessage(kState, {kStateRemove, takeBack[i],
                               i + 1 < takeBack.size() ? takeBack[i + 1] : 0, kFromApplication, 0});
  // Qt's idea of the state goes too, once Qt has read the change itself, or Qt would ask for the
  // state again with the next one it sets (minimised, say).
  QMetaObject::invokeMethod(
      window_,
      [window = window_] {
        constexpr Qt::WindowStates kResized = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (window && (window->windowState() & kResized))
          window->setWindowState(window->windowState() & ~kResized);
      },
      Qt::QueuedConnection);
}

bool WindowManagerLink::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t" || !window_ || !Attach()) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      if (e->window == attached_ && e->event == attached_)
        Configured(*e, event->response_type & 0x80);
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      if (e->window == attached_) parent_ = e->parent;
      break;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (e->window == attached_ && e->atom == atoms_[kState]) StateChanged();
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace fw
