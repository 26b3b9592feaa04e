#include "framework/XSelection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/XLink.h"

namespace fw {

namespace {

using Clock = XClipboardReader::Clock;
using Outcome = XClipboardReader::Outcome;

// How long an owner that let its last read pass without a word has to answer the next: enough
// for one that has come back, little enough that one that never answers costs almost nothing.
constexpr std::chrono::milliseconds kSilentOwnersTurn{10};

constexpr const char* kClipboard = "CLIPBOARD";
constexpr const char* kIncr = "INCR";
constexpr const char* kTargets = "TARGETS";
constexpr const char* kProperty = "FW_SELECTION";  // where owners put what we ask for

}  // namespace

struct XClipboardReader::Impl {
  std::size_t largest;
  std::shared_ptr<XLink> link;
  std::shared_ptr<LateOwner> late = std::make_shared<LateOwner>();

  // The connection, opened again after the last one was lost, with the atoms every read needs.
  bool Connect(const std::string& target, Clock::time_point deadline) {
    if (link && link->Broken()) link.reset();
    if (!link) link = XLink::Open();
    return link && link->Intern({kClipboard, kIncr, kProperty, target}, deadline);
  }

  xcb_window_t NewWindow() {
    xcb_connection_t* c = link->Connection();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, window, link->Root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
  }

  // Asks the clipboard's owner for its data as `target` into `window`, which the transfer takes
  // over, and waits for the first value.
  Outcome Ask(const std::string& target, xcb_window_t window, SelectionTransfer::Sink sink,
              Clock::duration stall, Clock::time_point latest,
              std::unique_ptr<SelectionTransfer>& transfer) {
    xcb_connection_t* c = link->Connection();
    const xcb_get_selection_owner_cookie_t asked = xcb_get_selection_owner(c, link->Atom(kClipboard));
    xcb_convert_selection(c, window, link->Atom(kClipboard), link->Atom(target),
                          link->Atom(kProperty), XCB_CURRENT_TIME);
    const Clock::time_point start = Clock::now();
    auto owner = link->WaitReply<xcb_get_selection_owner_reply_t>(
        asked.sequence, std::min(start + stall, latest));
    const xcb_window_t from = owner ? owner->owner : xcb_window_t(XCB_NONE);
    transfer = std::make_unique<SelectionTransfer>(
        link, late, window, link->Atom(kProperty), from,
        SelectionTransfer::Limits{stall, latest - start, largest}, std::move(sink));
    if (!owner) return Outcome::kFailed;
    if (from == XCB_NONE) return Outcome::kRefused;
    // An owner that ran out of time last time, saying nothing or next to nothing, gets one
    // stall's time in all, and if it said nothing then, a moment to answer: a program that keeps
    // the clipboard and never hands it over costs each read next to nothing.
    Clock::time_point answerBy = std::min(start + stall, latest);
    if (from == late->window) {
      latest = std::min(latest, start + stall);
      if (late->silent) answerBy = std::min(answerBy, Clock::now() + kSilentOwnersTurn);
    }
    return transfer->Begin(answerBy, latest);
  }
};

XClipboardReader::XClipboardReader(std::size_t largest) : impl_(std::make_unique<Impl>()) {
  impl_->largest = largest;
}
XClipboardReader::~XClipboardReader() = default;

XClipboardReader::Outcome XClipboardReader::Read(const std::string& target, const Sink& sink,
                                                 Clock::duration stall,
                                                 Clock::time_point latest) {
  if (!impl_->Connect(target, std::min(Clock::now() + stall, latest))) return Outcome::kFailed;
  // A window for this read alone: a late answer to an earlier read that was given up goes to a
  // window that is gone, and cannot be taken for this one's.
  std::unique_ptr<SelectionTransfer> transfer;
  const Outcome outcome = impl_->Ask(target, impl_->NewWindow(), sink, stall, latest, transfer);
  if (outcome != Outcome::kDone) return outcome;
  return transfer->Finish() ? Outcome::kDone : Outcome::kFailed;
}

XClipboardReader::Outcome XClipboardReader::Hold(const std::string& target,
                                                 std::unique_ptr<SelectionTransfer>& held,
                                                 Clock::duration stall, Clock::time_point latest) {
  held.reset();
  if (!impl_->Connect(target, std::min(Clock::now() + stall, latest))) return Outcome::kFailed;
  std::unique_ptr<SelectionTransfer> transfer;
  const Outcome outcome = impl_->Ask(target, impl_->NewWindow(), nullptr, stall, latest, transfer);
  if (outcome == Outcome::kDone) held = std::move(transfer);
  return outcome;
}

void XClipboardReader::LetGoOfRetiring() {
  if (impl_->link) impl_->link->LetGoOfRetiring();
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
