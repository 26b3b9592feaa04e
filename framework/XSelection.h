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

namespace fw {

class HeldSelection;
class XLink;

class XClipboardReader {
 public:
  using Clock = std::chrono::steady_clock;
  // Takes the next piece of the data; false to give the transfer up.
  using Sink = std::function<bool(std::span<const std::uint8_t>)>;
  enum class Outcome {
    kDone,     // every piece was handed over
    kRefused,  // nobody owns the clipboard, or its owner does not offer that form
    kFailed,   // the owner ran out of time, the data is too large, or there is no X server
  };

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

  // The same transfer, but the data stays on the server, and `held` fetches what is asked of it
  // (each fetch waiting up to `stall`). Large pieces are moved aside on the server as they come
  // (nothing crosses the connection), into the properties where the last held transfer's pieces
  // are, whose memory the server then reuses.
  Outcome Hold(const std::string& target, std::unique_ptr<HeldSelection>& held,
               Clock::duration stall, Clock::time_point latest);

  // Held transfers leave their window behind for the next one, holding the last data: let go of
  // it (and of the server's memory for it) when no read is coming soon.
  void LetGoOfSpare();

  // Of the forms named in `wanted`, the first that the owner offers; empty when it offers none.
  std::string FirstOffered(const std::vector<std::string>& wanted, Clock::duration stall,
                           Clock::time_point latest);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fw
