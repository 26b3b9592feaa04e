#pragma once
// What the framework makes of a window manager's answers, apart from X so that it can be tested
// offscreen: whether the manager honours the window's position requests, and whether the window
// should ask for its own size back.
#include <deque>
#include <optional>

namespace fw {

struct WmPoint {
  long long x = 0, y = 0;
  friend bool operator==(const WmPoint&, const WmPoint&) = default;
};

struct WmSize {
  long long width = 0, height = 0;
  friend bool operator==(const WmSize&, const WmSize&) = default;
};

// Position requests on their way to the window manager. Managers report the window's place after
// each request (some twice over); one that clamps or ignores a request reports another place.
class MoveAnswers {
 public:
  void Asked(WmPoint to) { pending_.push_back(to); }
  bool Waiting() const { return !pending_.empty(); }
  // The pending requests will not be answered.
  void Forget() { pending_.clear(); }
  // Takes a report of the window's place; true when it shows a pending request refused. Reports
  // may skip requests, and the one before may come once again.
  bool Refused(WmPoint reported);

 private:
  std::deque<WmPoint> pending_;
  std::optional<WmPoint> last_;
  bool repeated_ = false;
};

// A window of one size asks for it back when a manager (or another client through it) gives it
// another, once for each size it is given: a manager that insists is left alone.
class SizeGuard {
 public:
  // Whether to ask for `own` back after the manager reported `reported`.
  bool AskBack(WmSize own, WmSize reported);

 private:
  std::optional<WmSize> askedAfter_;
};

// Where to tell a manager that takes over a drag the pointer began: where the grabbed point is now.
// Managers move the window by the pointer's movement from that point, so it comes back under the
// pointer, however far a manager held the window back before.
inline WmPoint DragAnchor(WmPoint windowNow, WmPoint grab) {
  return {windowNow.x + grab.x, windowNow.y + grab.y};
}

}  // namespace fw
