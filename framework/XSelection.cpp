#include "framework/XSelection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/HeldSelection.h"
#include "framework/XLink.h"

namespace fw {

namespace {

using Clock = XClipboardReader::Clock;
using Outcome = XClipboardReader::Outcome;

// GetProperty's length, in 4-byte units: all the property holds.
constexpr std::uint32_t kWholeProperty = 0x1FFFFFFF;

// How long an owner that let its last read pass without a word has to answer the next: enough
// for one that has come back, little enough that one that never answers costs almost nothing.
constexpr std::chrono::milliseconds kSilentOwnersTurn{10};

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

constexpr const char* kClipboard = "CLIPBOARD";
constexpr const char* kIncr = "INCR";
constexpr const char* kTargets = "TARGETS";
constexpr const char* kProperty = "FW_SELECTION";  // where owners put what we ask for

std::string PieceName(std::size_t i) { return "FW_PIECE_" + std::to_string(i); }

// When a wait ends: `stall` after the owner's last word, and never after `latest`.
struct Patience {
  Clock::time_point lastWord;
  Clock::duration stall;
  Clock::time_point latest;
  Clock::time_point Until() const { return std::min(lastWord + stall, latest); }
  void Heard() { lastWord = Clock::now(); }
};

std::span<const std::uint8_t> ValueOf(const xcb_get_property_reply_t& reply) {
  return {static_cast<const std::uint8_t*>(xcb_get_property_value(&reply)),
          std::size_t(xcb_get_property_value_length(&reply))};
}

// Where a transfer's pieces go: to a sink, or left on the server for a held selection.
struct Taker {
  const XClipboardReader::Sink* sink = nullptr;
  HeldSelection* held = nullptr;
  std::size_t largest = 0;
  std::size_t received = 0;
  std::size_t slotsBefore = 0;  // properties of the window that hold an earlier transfer's pieces
  std::size_t slotsUsed = 0;

  bool Count(std::size_t size) {
    if (size > largest - received) return false;
    received += size;
    return true;
  }
  bool Take(std::span<const std::uint8_t> piece) {
    if (!Count(piece.size())) return false;
    if (held) held->AddHere(piece);
    return !sink || (*sink)(piece);
  }
  bool Kept(xcb_atom_t property, std::size_t size) {
    if (!Count(size)) return false;
    held->AddOnServer(property, size);
    return true;
  }
};

}  // namespace

struct XClipboardReader::Impl {
  std::size_t largest;
  std::shared_ptr<XLink> link;
  // The owner whose last read ran out of time, saying nothing or sending too slowly, and whether
  // it said nothing at all.
  xcb_window_t lateOwner = XCB_NONE;
  bool lateOwnerSilent = false;

  // The connection, opened again after the last one was lost.
  bool Connect() {
    if (link && link->Broken()) link.reset();
    if (!link) link = XLink::Open();
    return link != nullptr;
  }

  xcb_window_t NewWindow(const std::string& target, Clock::time_point deadline);
  Outcome Ask(const std::string& target, Taker& taker, xcb_window_t window,
              Clock::duration stall, Clock::time_point latest);
  Outcome Transfer(xcb_window_t window, xcb_atom_t property, Taker& taker,
                   Clock::time_point answerBy, Patience& patience, bool& answered);
  bool TakeValue(xcb_window_t window, xcb_atom_t property, Taker& taker, const Patience& patience,
                 bool first, bool& incremental, bool& end);
  xcb_atom_t ServerSlot(const Taker& taker, Clock::time_point deadline);
};

XClipboardReader::XClipboardReader(std::size_t largest)
    : impl_(std::make_unique<Impl>(Impl{largest, nullptr})) {}
XClipboardReader::~XClipboardReader() = default;

XClipboardReader::Outcome XClipboardReader::Read(const std::string& target, const Sink& sink,
                                                 Clock::duration stall,
                                                 Clock::time_point latest) {
  const xcb_window_t window = impl_->NewWindow(target, std::min(Clock::now() + stall, latest));
  if (window == XCB_NONE) return Outcome::kFailed;
  Taker taker{&sink, nullptr, impl_->largest};
  const Outcome outcome = impl_->Ask(target, taker, window, stall, latest);
  xcb_destroy_window(impl_->link->Connection(), window);
  xcb_flush(impl_->link->Connection());
  return outcome;
}

XClipboardReader::Outcome XClipboardReader::Hold(const std::string& target,
                                                 std::unique_ptr<HeldSelection>& held,
                                                 Clock::duration stall, Clock::time_point latest) {
  held.reset();
  Impl& x = *impl_;
  const Clock::time_point deadline = std::min(Clock::now() + stall, latest);
  if (!x.Connect()) return Outcome::kFailed;
  // The spare window, whose old pieces make room for the new ones.
  const XLink::Spare spare = std::exchange(x.link->spare, {});
  const xcb_window_t window = spare.window != XCB_NONE ? spare.window : x.NewWindow(target, deadline);
  if (window == XCB_NONE || !x.link->Intern({kClipboard, kIncr, kProperty, target}, deadline)) {
    if (window != XCB_NONE) xcb_destroy_window(x.link->Connection(), window);
    return Outcome::kFailed;
  }
  auto kept = std::make_unique<HeldSelection>(x.link, window, stall);
  Taker taker{nullptr, kept.get(), x.largest};
  taker.slotsBefore = spare.properties;
  const Outcome outcome = x.Ask(target, taker, window, stall, latest);
  if (outcome != Outcome::kDone) return outcome;  // the window goes with `kept`
  // Old pieces beyond the new ones are let go.
  for (std::size_t i = taker.slotsUsed; i < spare.properties; ++i)
    xcb_delete_property(x.link->Connection(), window, x.link->Atom(PieceName(i)));
  kept->Complete(taker.slotsUsed);
  held = std::move(kept);
  return outcome;
}

void XClipboardReader::LetGoOfSpare() {
  const std::shared_ptr<XLink>& link = impl_->link;
  if (!link || link->spare.window == XCB_NONE) return;
  xcb_destroy_window(link->Connection(), std::exchange(link->spare, {}).window);
  xcb_flush(link->Connection());
}

// A window for one read alone: a late answer to an earlier read that was given up goes to a
// window that is gone, and cannot be taken for this one's. XCB_NONE when there is no server, or
// it did not name the atoms in time.
xcb_window_t XClipboardReader::Impl::NewWindow(const std::string& target,
                                               Clock::time_point deadline) {
  if (!Connect() || !link->Intern({kClipboard, kIncr, kProperty, target}, deadline))
    return XCB_NONE;
  xcb_connection_t* c = link->Connection();
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, 0, window, link->Root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  return window;
}

// Asks for the clipboard's data as `target` into a property of `window`.
XClipboardReader::Outcome XClipboardReader::Impl::Ask(const std::string& target, Taker& taker,
                                                      xcb_window_t window, Clock::duration stall,
                                                      Clock::time_point latest) {
  Patience patience{Clock::now(), stall, latest};
  xcb_connection_t* c = link->Connection();
  const xcb_atom_t property = link->Atom(kProperty);
  const xcb_get_selection_owner_cookie_t asked = xcb_get_selection_owner(c, link->Atom(kClipboard));
  xcb_convert_selection(c, window, link->Atom(kClipboard), link->Atom(target), property,
                        XCB_CURRENT_TIME);
  auto owner = link->WaitReply<xcb_get_selection_owner_reply_t>(asked.sequence, patience.Until());
  if (!owner) return Outcome::kFailed;
  if (owner->owner == XCB_NONE) return Outcome::kRefused;
  // An owner that ran out of time last time, saying nothing or next to nothing, gets one stall's
  // time in all, and if it said nothing then, a moment to answer: a program that keeps the
  // clipboard and never hands it over costs each read next to nothing.
  Clock::time_point answerBy = patience.Until();
  if (owner->owner == lateOwner) {
    patience.latest = std::min(patience.latest, patience.lastWord + stall);
    if (lateOwnerSilent) answerBy = std::min(answerBy, Clock::now() + kSilentOwnersTurn);
  }
  bool answered = false;
  const Clock::time_point began = Clock::now();
  const Outcome outcome = Transfer(window, property, taker, answerBy, patience, answered);
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  const bool late = outcome == Outcome::kFailed && link->TimedOut() &&
                    double(taker.received) < kSlowestBytesPerSecond * seconds;
  lateOwner = late ? owner->owner : XCB_NONE;
  lateOwnerSilent = late && !answered;
  return outcome;
}

XClipboardReader::Outcome XClipboardReader::Impl::Transfer(
    xcb_window_t window, xcb_atom_t property, Taker& taker, Clock::time_point answerBy,
    Patience& patience, bool& answered) {
  // The owner's answer: the data is in the property, or None when it has no such form.
  for (;;) {
    XOwned<xcb_generic_event_t> event = link->NextEvent(answerBy);
    if (!event) return Outcome::kFailed;
    if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY) continue;
    const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
    if (notify->requestor != window) continue;
    answered = true;
    if (notify->property == XCB_NONE) return Outcome::kRefused;
    break;
  }
  patience.Heard();
  bool incremental = false, end = false;
  if (!TakeValue(window, property, taker, patience, true, incremental, end)) return Outcome::kFailed;
  if (!incremental) return Outcome::kDone;
  // Incremental: each new value of the property is the next piece; an empty one is the end.
  // Each value taken deletes the property, which asks for the next; until the server has done
  // that, a new value is our own doing (a piece moved aside), not the owner's.
  bool ownDeleteDue = true;
  for (;;) {
    const Clock::time_point until = patience.Until();
    XOwned<xcb_generic_event_t> event = link->NextEvent(std::min(until, Clock::now() + kNudge));
    if (!event && link->TimedOut() && Clock::now() < until) {
      // An owner can sleep with our request already in its queue, until some other event wakes
      // it. It watches our window's properties for the transfer: a change to another one is
      // such an event, and it ignores it otherwise.
      xcb_change_property(link->Connection(), XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME,
                          XCB_ATOM_STRING, 8, 0, nullptr);
      continue;
    }
    if (!event) return Outcome::kFailed;
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (change->window != window || change->atom != property) continue;
    if (change->state == XCB_PROPERTY_DELETE) {
      ownDeleteDue = false;
      continue;
    }
    if (ownDeleteDue) continue;
    patience.Heard();
    if (!TakeValue(window, property, taker, patience, false, incremental, end))
      return Outcome::kFailed;
    if (end) return Outcome::kDone;
    ownDeleteDue = true;
  }
}

// Takes the property's value and deletes it. The first value may announce an incremental
// transfer; an empty later one ends it. A held transfer moves a large piece aside into a property
// of its own on the server (a rotation: nothing crosses the connection) instead of fetching it.
bool XClipboardReader::Impl::TakeValue(xcb_window_t window, xcb_atom_t property, Taker& taker,
                                       const Patience& patience, bool first, bool& incremental,
                                       bool& end) {
  xcb_connection_t* c = link->Connection();
  const xcb_atom_t incr = link->Atom(kIncr);
  if (const xcb_atom_t slot = ServerSlot(taker, patience.Until()); slot != XCB_NONE) {
    // The value's type and size, then the value moved into the slot and the property deleted,
    // all sent at once: the owner hears of the delete while the answer comes back.
    // A slot that holds an old piece swaps it for the new one, and the delete frees the old.
    const std::size_t index = taker.held->PiecesOnServer();
    const auto info = xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
    if (index >= taker.slotsBefore)
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, slot, XCB_ATOM_STRING, 8, 0, nullptr);
    taker.slotsUsed = std::max(taker.slotsUsed, index + 1);
    const xcb_atom_t pair[] = {property, slot};
    xcb_rotate_properties(c, window, 2, 1, pair);
    xcb_delete_property(c, window, property);
    auto reply = link->WaitReply<xcb_get_property_reply_t>(info.sequence, patience.Until());
    if (!reply || reply->type == XCB_NONE) return false;
    const std::size_t size = reply->bytes_after;
    if (first && reply->type == incr) {
      incremental = true;
      return true;
    }
    if (size == 0) {
      end = true;
      return true;
    }
    if (size >= kKeepOnServer) return taker.Kept(slot, size);
    // Small: fetched now, and the slot serves the next piece.
    const auto small = xcb_get_property(c, 0, window, slot, XCB_GET_PROPERTY_TYPE_ANY, 0, kWholeProperty);
    reply = link->WaitReply<xcb_get_property_reply_t>(small.sequence, patience.Until());
    return reply && taker.Take(ValueOf(*reply));
  }
  // Reading the whole value deletes it.
  const auto cookie = xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kWholeProperty);
  auto reply = link->WaitReply<xcb_get_property_reply_t>(cookie.sequence, patience.Until());
  if (!reply || reply->type == XCB_NONE) return false;
  if (first && reply->type == incr) {
    incremental = true;
    return true;
  }
  const std::span<const std::uint8_t> value = ValueOf(*reply);
  if (value.empty()) {
    end = true;
    return true;
  }
  return taker.Take(value);
}

// The property to move the next piece into, named in batches as they are needed; XCB_NONE when
// the transfer is not held or has filled all it may.
xcb_atom_t XClipboardReader::Impl::ServerSlot(const Taker& taker, Clock::time_point deadline) {
  if (!taker.held || taker.held->PiecesOnServer() >= kMostPiecesOnServer) return XCB_NONE;
  const std::size_t next = taker.held->PiecesOnServer();
  if (const xcb_atom_t known = link->Atom(PieceName(next)); known != XCB_NONE) return known;
  std::vector<std::string> names;
  for (std::size_t i = next; i < std::min(next + kPieceNamesAtOnce, kMostPiecesOnServer); ++i)
    names.push_back(PieceName(i));
  link->Intern(names, deadline);
  return link->Atom(PieceName(next));
}

std::string XClipboardReader::FirstOffered(const std::vector<std::string>& wanted,
                                           Clock::duration stall, Clock::time_point latest) {
  std::vector<std::uint8_t> list;
  const Sink keep = [&list](std::span<const std::uint8_t> piece) {
    list.insert(list.end(), piece.begin(), piece.end());
    return list.size() <= 65536;  // a list of forms, not a picture
  };
  if (Read(kTargets, keep, stall, latest) != Outcome::kDone) return {};
  XLink& link = *impl_->link;
  if (!link.Intern(wanted, std::min(Clock::now() + stall, latest))) return {};
  std::vector<xcb_atom_t> offered(list.size() / sizeof(xcb_atom_t));
  std::memcpy(offered.data(), list.data(), offered.size() * sizeof(xcb_atom_t));
  for (const std::string& name : wanted)
    if (std::ranges::find(offered, link.Atom(name)) != offered.end()) return name;
  return {};
}

}  // namespace fw
