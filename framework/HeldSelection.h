#pragma once
// The data of a selection transfer left on the X server, in properties of a window of the
// reader's own, and fetched a range at a time when asked for: a screen picture of tens of
// megabytes costs its reader only the rows it reads. Small pieces are kept here instead.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/XLink.h"

namespace fw {

class HeldSelection {
 public:
  // Takes over `window`, whose properties hold the pieces; each fetch waits up to `wait` for the
  // server.
  HeldSelection(std::shared_ptr<XLink> link, xcb_window_t window, XLink::Clock::duration wait);
  // Leaves the window to the link as its spare once the transfer was complete (and no other is
  // spare); otherwise destroys it, and with it what the server holds for us.
  ~HeldSelection();
  HeldSelection(const HeldSelection&) = delete;
  HeldSelection& operator=(const HeldSelection&) = delete;

  // While the transfer goes on: the next piece, kept here or in a property of the window.
  void AddHere(std::span<const std::uint8_t> bytes);
  void AddOnServer(xcb_atom_t property, std::size_t size);
  // The transfer has ended; `properties` properties of the window hold pieces, old or new.
  void Complete(std::size_t properties);

  std::size_t Size() const { return size_; }
  // Properties of the window that hold pieces.
  std::size_t PiecesOnServer() const { return onServer_; }

  // Copies the bytes [offset, offset + to.size()) into `to`; false when they are not all there
  // or the server did not hand them over.
  bool Fetch(std::size_t offset, std::span<std::uint8_t> to) const;

 private:
  struct Piece {
    std::size_t start;
    std::size_t size;
    xcb_atom_t property;               // XCB_NONE: the bytes are here
    std::vector<std::uint8_t> bytes;
  };

  std::shared_ptr<XLink> link_;
  xcb_window_t window_;
  XLink::Clock::duration wait_;
  std::vector<Piece> pieces_;
  std::size_t size_ = 0;
  std::size_t onServer_ = 0;
  bool complete_ = false;
  std::size_t slots_ = 0;
};

}  // namespace fw
