#include "framework/WindowManagerRules.h"

#include <algorithm>

namespace fw {

bool MoveAnswers::Refused(WmPoint reported) {
  const bool again = last_ == reported;
  last_ = reported;
  const auto answered = std::find(pending_.begin(), pending_.end(), reported);
  if (answered != pending_.end()) {
    pending_.erase(pending_.begin(), answered + 1);
    repeated_ = false;
    return false;
  }
  // The last report once more is the same answer, not yet a refusal; a third time it is one.
  if (again && !repeated_) {
    repeated_ = true;
    return false;
  }
  repeated_ = again;
  if (pending_.empty()) return false;  // the manager's own move
  pending_.clear();
  return true;
}

bool SizeGuard::AskBack(WmSize own, WmSize reported) {
  if (reported == own) {
    askedAfter_.reset();
    return false;
  }
  if (askedAfter_ == reported) return false;
  askedAfter_ = reported;
  return true;
}

}  // namespace fw
