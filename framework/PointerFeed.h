#pragma once
// Reads a pointer feed (PointerFeedRecord.h) that another process writes into a file.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace fw {

class PointerFeed {
 public:
  // A position counts while its writer vouched for it this recently.
  static constexpr std::chrono::milliseconds kFresh{300};

  explicit PointerFeed(std::string path) : path_(std::move(path)) {}
  ~PointerFeed();
  PointerFeed(const PointerFeed&) = delete;
  PointerFeed& operator=(const PointerFeed&) = delete;

  // The position in the X screen's pixels while it is fresh; nothing when there is no feed (no
  // file, another user's, not a feed) or its writer has not vouched for it lately.
  std::optional<std::pair<std::int32_t, std::int32_t>> Read();

 private:
  bool Map();
  void Unmap();

  std::string path_;
  const void* mapped_ = nullptr;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::uint64_t nextLookNs_ = 0;
};

}  // namespace fw
