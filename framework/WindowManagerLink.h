#pragma once
// A top-level window's dealings with the X window manager: its moves, its drags, its size and its
// full-screen and maximised states are what the program asked for, whatever the manager does with
// plain requests. Off X (the offscreen tests) it moves the widget and does nothing more.
#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <vector>

#include "framework/WindowManagerRules.h"

namespace fw {

class WindowManagerLink : public QAbstractNativeEventFilter {
 public:
  // While the manager holds a drag the program sees no pointer events: these are told where the
  // pointer is instead, as it moves and when the button goes up.
  struct HeldDrag {
    std::function<void(QPoint onScreen)> moved;
    std::function<void(QPoint onScreen)> released;
  };
  WindowManagerLink(QWidget* window, HeldDrag heldDrag);
  ~WindowManagerLink() override;
  WindowManagerLink(const WindowManagerLink&) = delete;
  WindowManagerLink& operator=(const WindowManagerLink&) = delete;

  // Where the program has put the window: the place last asked for until the manager has
  // answered, then where it is.
  QPoint Position() const;
  // Asks for the window there; the requests of one pass of the event loop go as one.
  void MoveTo(QPoint to);

  // A drag by the window's background, from a press at that point on the screen, to its release.
  void DragBegins(QPoint pressOnScreen);
  void DragEnds();
  bool ManagerHoldsDrag() const { return held_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  enum class Route { Requests, Manager };
  enum Atom : int {
    kSupported,
    kMoveResizeWindow,
    kWmMoveResize,
    kState,
    kFullScreen,
    kMaxVert,
    kMaxHorz,
    kAtoms
  };

  xcb_window_t Id() const;
  // Learns the window's root and parent once it has a native window; false before, or off X.
  bool Attach();
  bool Supports(Atom atom);
  void SendClientMessage(Atom type, const std::vector<long>& data);
  void SendTarget();
  // The manager did not put the window where it was asked to: from now on it gets the drags.
  void Refused(WmPoint windowNow);
  void HandOver(WmPoint windowNow);
  void Poll();
  void Configured(const xcb_configure_notify_event_t& e, bool synthetic);
  void StateChanged();

  QPointer<QWidget> window_;
  HeldDrag heldDrag_;
  xcb_connection_t* connection_ = nullptr;  // Qt's; none off X
  xcb_window_t attached_ = XCB_NONE;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t parent_ = XCB_NONE;
  xcb_atom_t atoms_[kAtoms] = {};
  std::optional<std::vector<xcb_atom_t>> supported_;

  Route route_ = Route::Requests;
  MoveAnswers answers_;
  SizeGuard size_;
  std::optional<QPoint> target_;
  QPoint sent_;
  QTimer send_;
  bool dragging_ = false;
  bool held_ = false;
  WmPoint grab_;  // the pressed point, from the window's top-left corner
  std::optional<QPoint> lastPointer_;
  std::optional<WmPoint> reported_;  // the window's place, as the manager last told it
  int stillPolls_ = 0;               // polls since the pointer last moved
  QTimer poll_;
};

}  // namespace fw
