#include "framework/SelectionTransfer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace fw {

namespace {

using Clock = SelectionTransfer::Clock;

// GetProperty's length, in 4-byte units: all the property holds.
constexpr std::uint32_t kWholeProperty = 0x1FFFFFFF;

// An owner that ran out of time while sending slower than this is given one stall's time in all
// at the next read; one that sent faster is simply slow with a large picture, and is not.
constexpr double kSlowestBytesPerSecond = 1 << 20;

// How long the next piece may be quiet before the owner is nudged.
constexpr std::chrono::milliseconds kNudge{10};

// A held transfer leaves pieces of this size and more on the server; smaller ones cost less to
// fetch at once than a property each. At most so many properties are filled (their names are
// the server's for good); further pieces are fetched.
constexpr std::size_t kKeepOnServer = std::size_t(64) << 10;
constexpr std::size_t kMostPiecesOnServer = 1024;
constexpr std::size_t kPieceNamesAtOnce = 64;

std::string PieceName(std::size_t i) { return "FW_PIECE_" + std::to_string(i); }

std::span<const std::uint8_t> ValueOf(const xcb_get_property_reply_t& reply) {
  return {static_cast<const std::uint8_t*>(xcb_get_property_value(&reply)),
          std::size_t(xcb_get_property_value_length(&reply))};
}

}  // namespace

SelectionTransfer::SelectionTransfer(std::shared_ptr<XLink> link, std::shared_ptr<LateOwner> late,
                                     xcb_window_t window, xcb_atom_t property, xcb_window_t owner,
                                     Limits limits, Sink sink)
    : link_(std::move(link)),
      late_(std::move(late)),
      window_(window),
      property_(property),
      owner_(owner),
      limits_(limits),
      sink_(std::move(sink)),
      retiring_(sink_ ? XLink::Retiring{} : std::exchange(link_->retiring, {})),
      began_(Clock::now()),
      lastWord_(began_),
      latest_(began_ + limits.longest) {}

SelectionTransfer::~SelectionTransfer() {
  xcb_connection_t* c = link_->Connection();
  if (retiring_.window != XCB_NONE) xcb_destroy_window(c, retiring_.window);
  // A transfer left half-way stays known to its owner until the window goes, with the next
  // transfer's end: no new request comes to it meanwhile, and owners ignore what happens to
  // other properties of the window.
  if (!sink_ && (state_ == State::kGoing || state_ == State::kEnded) && !link_->Broken()) {
    link_->LetGoOfRetiring();
    link_->retiring = {window_, onServer_};
  } else {
    xcb_destroy_window(c, window_);
  }
  xcb_flush(c);
}

// Ends the transfer, and remembers an owner that ran out of time while it said or sent next to
// nothing.
bool SelectionTransfer::Failed() {
  state_ = State::kFailed;
  const double seconds = std::chrono::duration<double>(Clock::now() - began_).count();
  if (link_->TimedOut() && double(size_) < kSlowestBytesPerSecond * seconds)
    *late_ = {owner_, !answered_};
  else if (late_->window == owner_)
    *late_ = {};
  return false;
}

SelectionTransfer::Outcome SelectionTransfer::Begin(Clock::time_point answerBy,
                                                    Clock::time_point latest) {
  // The owner's answer: the data is in the property, or None when it has no such form.
  for (;;) {
    XOwned<xcb_generic_event_t> event = link_->NextEvent(answerBy);
    if (!event) return Failed(), Outcome::kFailed;
    if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY) continue;
    const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
    if (notify->requestor != window_) continue;
    answered_ = true;
    if (late_->window == owner_) *late_ = {};
    if (notify->property == XCB_NONE) {
      state_ = State::kFailed;
      return Outcome::kRefused;
    }
    break;
  }
  latest_ = latest;
  lastWord_ = Clock::now();
  state_ = State::kGoing;
  if (!TakeValue(true)) return Outcome::kFailed;
  if (!incremental_) state_ = State::kEnded;
  return Outcome::kDone;
}

bool SelectionTransfer::Reach(std::size_t bytes) {
  if (state_ == State::kFailed) return false;
  // Each new value of the property is the next piece; an empty one is the end. Each value taken
  // deletes the property, which asks for the next; until the server has done that, a new value
  // is our own doing (a piece moved aside), not the owner's.
  while (state_ == State::kGoing && size_ < bytes) {
    const Clock::time_point until = std::min(lastWord_ + limits_.stall, latest_);
    XOwned<xcb_generic_event_t> event = link_->NextEvent(std::min(until, Clock::now() + kNudge));
    if (!event && link_->TimedOut() && Clock::now() < until) {
      // An owner can sleep with our request already in its queue, until some other event wakes
      // it. It watches our window's properties for the transfer: a change to another one is
      // such an event, and it ignores it otherwise.
      xcb_change_property(link_->Connection(), XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME,
                          XCB_ATOM_STRING, 8, 0, nullptr);
      continue;
    }
    if (!event) return Failed();
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (change->window != window_ || change->atom != property_) continue;
    if (change->state == XCB_PROPERTY_DELETE) {
      ownDeleteDue_ = false;
      continue;
    }
    if (ownDeleteDue_) continue;
    lastWord_ = Clock::now();
    if (!TakeValue(false)) return false;
  }
  return true;
}

// Takes the property's value and deletes it. The first value may announce pieces; an empty later
// one ends them.
bool SelectionTransfer::TakeValue(bool first) {
  const Clock::time_point until = std::min(lastWord_ + limits_.stall, latest_);
  xcb_connection_t* c = link_->Connection();
  const xcb_atom_t incr = link_->Atom("INCR");
  bool marker = false;  // the first value announcing pieces
  if (const xcb_atom_t slot = sink_ ? XCB_NONE : Slot(until); slot != XCB_NONE) {
    // The value's type and size, then the value moved into the slot and the property deleted,
    // all sent at once: the owner hears of the delete while the answer comes back. Before them,
    // the retiring transfer's piece of the same place goes, so the server has its memory for the
    // piece the delete asks for.
    const std::size_t next = first ? 0 : onServer_ + 1;
    if (next < retiring_.pieces)
      xcb_delete_property(c, retiring_.window, link_->Atom(PieceName(next)));
    const auto info = xcb_get_property(c, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, slot, XCB_ATOM_STRING, 8, 0, nullptr);
    const xcb_atom_t pair[] = {property_, slot};
    xcb_rotate_properties(c, window_, 2, 1, pair);
    xcb_delete_property(c, window_, property_);
    ownDeleteDue_ = true;
    auto reply = link_->WaitReply<xcb_get_property_reply_t>(info.sequence, until);
    if (!reply || reply->type == XCB_NONE) return Failed();
    marker = first && reply->type == incr;
    const std::size_t size = reply->bytes_after;
    if (!marker && size >= kKeepOnServer) return Kept(slot, size);
    if (!marker && size > 0) {
      // Small: fetched now, and the slot serves the next piece.
      const auto small = xcb_get_property(c, 0, window_, slot, XCB_GET_PROPERTY_TYPE_ANY, 0, kWholeProperty);
      reply = link_->WaitReply<xcb_get_property_reply_t>(small.sequence, until);
      return (reply && Take(ValueOf(*reply))) || Failed();
    }
  } else {
    // Reading the whole value deletes it.
    const auto cookie = xcb_get_property(c, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, kWholeProperty);
    ownDeleteDue_ = true;
    auto reply = link_->WaitReply<xcb_get_property_reply_t>(cookie.sequence, until);
    if (!reply || reply->type == XCB_NONE) return Failed();
    marker = first && reply->type == incr;
    const std::span<const std::uint8_t> value = ValueOf(*reply);
    if (!marker && !value.empty()) return Take(value) || Failed();
  }
  if (marker) {
    incremental_ = true;
    return true;
  }
  if (first) return true;  // no bytes at all
  state_ = State::kEnded;  // the empty piece
  return true;
}

bool SelectionTransfer::Take(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > limits_.largest - size_) return false;
  if (sink_ && !sink_(bytes)) return false;
  if (!sink_) pieces_.push_back({size_, bytes.size(), XCB_NONE, {bytes.begin(), bytes.end()}});
  size_ += bytes.size();
  return true;
}

bool SelectionTransfer::Kept(xcb_atom_t property, std::size_t size) {
  if (size > limits_.largest - size_) return Failed();
  pieces_.push_back({size_, size, property, {}});
  size_ += size;
  ++onServer_;
  return true;
}

// The property to move the next piece into, named in batches as they are needed; XCB_NONE when
// all it may fill are full (or their names did not come in time).
xcb_atom_t SelectionTransfer::Slot(Clock::time_point deadline) {
  if (onServer_ >= kMostPiecesOnServer) return XCB_NONE;
  if (const xcb_atom_t known = link_->Atom(PieceName(onServer_)); known != XCB_NONE) return known;
  std::vector<std::string> names;
  for (std::size_t i = onServer_; i < std::min(onServer_ + kPieceNamesAtOnce, kMostPiecesOnServer); ++i)
    names.push_back(PieceName(i));
  link_->Intern(names, deadline);
  return link_->Atom(PieceName(onServer_));
}

bool SelectionTransfer::Fetch(std::size_t offset, std::span<std::uint8_t> to) {
  if (offset > SIZE_MAX - to.size()) return false;
  if (!Reach(offset + to.size())) return false;
  if (offset > size_ || to.size() > size_ - offset) return false;
  return CopyOut(offset, to);
}

bool SelectionTransfer::CopyOut(std::size_t offset, std::span<std::uint8_t> to) {
  const std::size_t end = offset + to.size();
  struct Asked {
    xcb_get_property_cookie_t cookie;
    std::size_t skip;  // bytes before ours in the reply: properties are read in 4-byte units
    std::size_t at;    // where ours go in `to`
    std::size_t size;
  };
  std::vector<Asked> asked;
  auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                [](std::size_t at, const Piece& p) { return at < p.start + p.size; });
  for (; piece != pieces_.end() && piece->start < end; ++piece) {
    const std::size_t from = std::max(offset, piece->start) - piece->start;
    const std::size_t until = std::min(end, piece->start + piece->size) - piece->start;
    const std::size_t at = piece->start + from - offset;
    if (piece->property == XCB_NONE) {
      std::memcpy(to.data() + at, piece->bytes.data() + from, until - from);
      continue;
    }
    const std::uint32_t unit = std::uint32_t(from / 4);
    const std::uint32_t units = std::uint32_t((until + 3) / 4 - unit);
    asked.push_back({xcb_get_property(link_->Connection(), 0, window_, piece->property,
                                      XCB_GET_PROPERTY_TYPE_ANY, unit, units),
                     from % 4, at, until - from});
  }
  // Our own window's properties: only a server that has gone or is held by another client
  // keeps us waiting.
  const Clock::time_point deadline = Clock::now() + limits_.stall;
  bool all = true;
  for (const Asked& a : asked) {
    auto reply = link_->WaitReply<xcb_get_property_reply_t>(a.cookie.sequence, deadline);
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
