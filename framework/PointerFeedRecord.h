#pragma once
// The layout of a pointer feed: a small file, shared in memory, in which another process publishes
// where the pointer is, for desktops where the toolkit's own pointer position is not current
// everywhere. The writer stores the position, then the time at which it vouched for it; a reader
// takes the position only while that time is recent. Both fields are read and written whole
// (atomically): a reader may see a new time with a position one move older, never a torn value.
// Plain C++ without the toolkit, so that a writer in another program can use it.
#include <atomic>
#include <cstdint>
#include <ctime>

namespace fw {

struct PointerFeedRecord {
  static constexpr std::uint64_t kMagic = 0x3164656546727450;  // "PtrFeed1", little-endian

  std::uint64_t magic;
  // CLOCK_MONOTONIC, in nanoseconds, when the writer last vouched for the position; 0: it does not.
  std::uint64_t stampNs;
  // x in the low 32 bits, y in the high 32 bits, each signed: the X screen's pixels.
  std::uint64_t position;

  static std::uint64_t Pack(std::int32_t x, std::int32_t y) {
    return std::uint64_t(std::uint32_t(x)) | std::uint64_t(std::uint32_t(y)) << 32;
  }
  static std::int32_t X(std::uint64_t position) { return std::int32_t(std::uint32_t(position)); }
  static std::int32_t Y(std::uint64_t position) { return std::int32_t(std::uint32_t(position >> 32)); }

  static std::uint64_t NowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1'000'000'000u + std::uint64_t(now.tv_nsec);
  }
};

static_assert(sizeof(PointerFeedRecord) == 24);
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

}  // namespace fw
