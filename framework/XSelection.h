#pragma once
// Reads the CLIPBOARD selection over an X connection of its own (xcb), every wait bounded: an
// owner that never answers, answers slowly or sends without end cannot hold the caller. A lost
// server is an outcome like any other, never a crash.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/SelectionTransfer.h"

namespace fw {


class XClipboardReader {
 public:
  using Clock = SelectionTransfer::Clock;
  using Sink = SelectionTransfer::Sink;
  // kRefused also when nobody owns the clipboard.
  using Outcome = SelectionTransfer::Outcome;

  // Nothing larger than `largest` bytes is taken.
  explicit XClipboardReader(std::size_t largest);
  ~XClipboardReader();
  XClipboardReader(const XClipboardReader&) = delete;
  XClipboardReader& operator=(const XClipboardReader&) = delete;

  // Asks the clipboard's owner for its data as `target` (e.g. "image/png") and hands it to the
  // sink in order, large data one piece at a time (INCR) as the owner sends them. The owner has
  // `stall` for its answer and for each next piece, and the whole read ends by `latest`. An owner
  // whose last read ran out of time while it said nothing or sent next to nothing has one
  // stall's time in all, and if it said nothing then, only a moment to answer.
  Outcome Read(const std::string& target, const Sink& sink, Clock::duration stall,
               Clock::time_point latest);

  // The same transfer, but held: it stops once the first value has come, and the caller's
  // `held` goes on as far as it is asked (see SelectionTransfer). Each held transfer frees the
  // last one's pieces on the server as its own come, so the server reuses their memory.
  Outcome Hold(const std::string& target, std::unique_ptr<SelectionTransfer>& held,
               Clock::duration stall, Clock::time_point latest);

  // The last held transfer's pieces stay on the server for the next one to free: let go of them
  // when no read is coming soon.
  void LetGoOfRetiring();

  // Of the forms named in `wanted`, the first that the owner offers; empty when it offers none.
  std::string FirstOffered(const std::vector<std::string>& wanted, Clock::duration stall,
                           Clock::time_point latest);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fw
