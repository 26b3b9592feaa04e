/*
 * Holds the bytes of a finished selection transfer as an ordered run of pieces, each either copied
 * into memory or left in a numbered property of a window this object owns, and hands out any byte
 * range on request. The pieces are appended in order through AddHere and AddOnServer, each
 * starting where the last one ended, so their starts rise with no gaps. Complete marks the
 * transfer as ended and records how many window properties are in use. Fetch copies the in-memory
 * parts at once and sends every property read before it waits for any reply.
 */
#include "framework/HeldSelection.h"

#include <algorithm>
#include <cstring>

namespace fw {

HeldSelection::HeldSelection(std::shared_ptr<XLink> link, xcb_window_t window,
                             XLink::Clock::duration wait)
    : link_(std::move(link)), window_(window), wait_(wait) {}

HeldSelection::~HeldSelection() {
  // The window is kept only after Complete, on a link that still works, and when no spare is
  // already held; the property count goes with it.
  if (complete_ && !link_->Broken() && link_->spare.window == XCB_NONE) {
    link_->spare = {window_, slots_};
    return;
  }
  xcb_destroy_window(link_->Connection(), window_);
  xcb_flush(link_->Connection());
}

void HeldSelection::Complete(std::size_t properties) {
  complete_ = true;
  slots_ = properties;
}

void HeldSelection::AddHere(std::span<const std::uint8_t> bytes) {
  pieces_.push_back({size_, bytes.size(), XCB_NONE, {bytes.begin(), bytes.end()}});
  size_ += bytes.size();
}

void HeldSelection::AddOnServer(xcb_atom_t property, std::size_t size) {
  pieces_.push_back({size_, size, property, {}});
  size_ += size;
  ++onServer_;
}

bool HeldSelection::Fetch(std::size_t offset, std::span<std::uint8_t> to) const {
  // Written as a subtraction so that offset + to.size() cannot overflow; an empty range at offset
  // == size_ passes.
  if (offset > size_ || to.size() > size_ - offset) return false;
  const std::size_t end = offset + to.size();
  struct Asked {
    xcb_get_property_cookie_t cookie;
    std::size_t skip;  // bytes before ours in the reply: properties are read in 4-byte units
    std::size_t at;    // where ours go in `to`
    std::size_t size;
  };
  std::vector<Asked> asked;
  // Finds the first piece whose end lies past offset, which is the piece holding offset, because
  // the starts rise with no gaps.
  auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                [](std::size_t at, const Piece& p) { return at < p.start + p.size; });
  for (; piece != pieces_.end() && piece->start < end; ++piece) {
    const std::size_t from = std::max(offset, piece->start) - piece->start;
    const std::size_t until = std::min(end, piece->start + piece->size) - piece->start;
    // Example: a piece at 100 of size 50, with offset 120 and 100 bytes asked for, gives end 220,
    // from 20, until 50 and at 0.
    const std::size_t at = piece->start + from - offset;
    if (piece->property == XCB_NONE) {
      std::memcpy(to.data() + at, piece->bytes.data() + from, until - from);
      continue;
    }
    // Example: from 6 and until 50 ask for unit 1 and 12 units, which is bytes 4 to 52, and skip
    // 2.
    const std::uint32_t unit = std::uint32_t(from / 4);
    const std::uint32_t units = std::uint32_t((until + 3) / 4 - unit);
    asked.push_back({xcb_get_property(link_->Connection(), 0, window_, piece->property,
                                      XCB_GET_PROPERTY_TYPE_ANY, unit, units),
                     from % 4, at, until - from});
  }
  // One deadline covers all the replies, so a slow server costs at most one wait per Fetch.
  const XLink::Clock::time_point deadline = XLink::Clock::now() + wait_;
  bool all = true;
  for (const Asked& a : asked) {
    auto reply = link_->WaitReply<xcb_get_property_reply_t>(a.cookie.sequence, deadline);
    // A missing or short reply leaves its part of `to` unwritten, but the later parts are still
    // copied.
    if (!reply || std::size_t(xcb_get_property_value_length(reply.get())) < a.skip + a.size) {
      all = false;
      continue;
    }
    const auto* value = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
    std::memcpy(to.data() + a.at, value + a.skip, a.size);
  }
  return all;
}

}  // namespace fw
