#pragma once
// One transfer of the clipboard's data to a window of ours (ICCCM), in one value or in pieces
// (INCR), every wait bounded. The pieces go to a sink as they come; or, for a held transfer, they
// stay on the server, large ones moved aside into properties of the window (a rotation: nothing
// crosses the connection), and the transfer goes on only as far as a caller asks: the rows of a
// screen picture below the one read are never handed over at all.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "framework/XLink.h"

namespace fw {

// What the reader remembers of owners between transfers: the owner whose last transfer ran out
// of time while it said nothing or sent next to nothing, and whether it said nothing at all.
struct LateOwner {
  xcb_window_t window = XCB_NONE;
  bool silent = false;
};

class SelectionTransfer {
  enum class State { kAsked, kGoing, kEnded, kFailed };

 public:
  using Clock = XLink::Clock;
  // Takes the next piece of the data; false to give the transfer up.
  using Sink = std::function<bool(std::span<const std::uint8_t>)>;
  enum class Outcome {
    kDone,     // the data, or as much of it as was asked for, has come
    kRefused,  // the owner does not offer that form
    kFailed,   // the owner ran out of time, the data is too large, or the server has gone
  };
  struct Limits {
    Clock::duration stall;    // for the owner's answer and for each next piece
    Clock::duration longest;  // for all that one call asks for
    std::size_t largest;      // bytes taken at most
  };

  // The transfer of what `owner` is asked for into `property` of `window`, the request sent; it
  // owns the window from now on. Held (no sink), it also takes over the link's retiring window.
  SelectionTransfer(std::shared_ptr<XLink> link, std::shared_ptr<LateOwner> late,
                    xcb_window_t window, xcb_atom_t property, xcb_window_t owner, Limits limits,
                    Sink sink);
  // Destroys the retiring window it took over. A held transfer that got under way then leaves
  // its own window to the link as the retiring one; otherwise the window is destroyed, which
  // also tells the owner to let go of what is left.
  ~SelectionTransfer();
  SelectionTransfer(const SelectionTransfer&) = delete;
  SelectionTransfer& operator=(const SelectionTransfer&) = delete;

  // Waits for the owner's answer (by `answerBy`) and takes its first value; all that is asked of
  // the transfer from now on must have come by `latest`.
  Outcome Begin(Clock::time_point answerBy, Clock::time_point latest);
  // Goes on until `bytes` have come or the data has ended; false when it failed.
  bool Reach(std::size_t bytes);
  // Reach for all of it.
  bool Finish() { return Reach(SIZE_MAX) && state_ == State::kEnded; }
  // What is asked from now on has `longest` (see Limits) to come: for a reader's later turn.
  void Renew() { latest_ = Clock::now() + limits_.longest; }

  // The bytes that have come so far.
  std::size_t Size() const { return size_; }

  // A held transfer: copies the bytes [offset, offset + to.size()) into `to`, going on with the
  // transfer as far as they need; false when they do not all come.
  bool Fetch(std::size_t offset, std::span<std::uint8_t> to);

 private:
  struct Piece {
    std::size_t start;
    std::size_t size;
    xcb_atom_t property;  // XCB_NONE: the bytes are here
    std::vector<std::uint8_t> bytes;
  };

  bool Failed();
  bool TakeValue(bool first);
  bool Take(std::span<const std::uint8_t> bytes);
  bool Kept(xcb_atom_t property, std::size_t size);
  xcb_atom_t Slot(Clock::time_point deadline);
  bool CopyOut(std::size_t offset, std::span<std::uint8_t> to);

  std::shared_ptr<XLink> link_;
  std::shared_ptr<LateOwner> late_;
  xcb_window_t window_;
  xcb_atom_t property_;
  xcb_window_t owner_;
  Limits limits_;
  Sink sink_;
  XLink::Retiring retiring_;

  State state_ = State::kAsked;
  bool answered_ = false;
  bool incremental_ = false;
  bool ownDeleteDue_ = false;  // until the server has deleted the property, a new value is ours
  Clock::time_point began_;
  Clock::time_point lastWord_;
  Clock::time_point latest_;
  std::size_t size_ = 0;
  std::size_t onServer_ = 0;
  std::vector<Piece> pieces_;
};

}  // namespace fw
