#include "framework/PointerFeed.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/PointerFeedRecord.h"

namespace fw {

namespace {

// A missing or stale feed is looked for again at most this often: a writer that starts later
// (or makes the file anew) is found, and a desktop without one costs a look now and then.
constexpr std::uint64_t kLookAgainNs = 500'000'000;

std::uint64_t Load(const std::uint64_t& field) {
  return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(field)).load(std::memory_order_acquire);
}

}  // namespace

PointerFeed::~PointerFeed() { Unmap(); }

void PointerFeed::Unmap() {
  if (mapped_) munmap(const_cast<void*>(mapped_), sizeof(PointerFeedRecord));
  mapped_ = nullptr;
}

bool PointerFeed::Map() {
  struct stat info;
  if (stat(path_.c_str(), &info) != 0) {
    Unmap();
    return false;
  }
  if (mapped_ && info.st_dev == device_ && info.st_ino == inode_) return true;
  Unmap();
  const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // Only the user's own feed: another user could tell us any position.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
      info.st_size >= off_t(sizeof(PointerFeedRecord))) {
    void* memory = mmap(nullptr, sizeof(PointerFeedRecord), PROT_READ, MAP_SHARED, fd, 0);
    if (memory != MAP_FAILED) {
      mapped_ = memory;
      device_ = info.st_dev;
      inode_ = info.st_ino;
    }
  }
  close(fd);
  return mapped_ != nullptr;
}

std::optional<std::pair<std::int32_t, std::int32_t>> PointerFeed::Read() {
  if (path_.empty()) return std::nullopt;
  const std::uint64_t now = PointerFeedRecord::NowNs();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (mapped_) {
      const auto* record = static_cast<const PointerFeedRecord*>(mapped_);
      const std::uint64_t stamp = Load(record->stampNs);
      if (Load(record->magic) == PointerFeedRecord::kMagic && stamp != 0 && stamp <= now &&
          now - stamp < std::uint64_t(std::chrono::nanoseconds(kFresh).count())) {
        const std::uint64_t position = Load(record->position);
        return std::make_pair(PointerFeedRecord::X(position), PointerFeedRecord::Y(position));
      }
    }
    if (attempt == 1 || now < nextLookNs_) break;
    nextLookNs_ = now + kLookAgainNs;
    if (!Map()) break;
  }
  return std::nullopt;
}

}  // namespace fw
