// How long a capture waits for the owner that heard it to own the new picture.
#include <gtest/gtest.h>

#include "capture/OwnerSocket.h"

namespace {

TEST(OwnerWait, GrowsWithTheOwnersLastPictureWithinItsBounds) {
  const struct {
    int lastPictureMs;
    int withinMs;
  } cases[] = {
      {0, capture::kOwnedMs},        // nothing known, or a small screen: the usual bound
      {60, capture::kOwnedMs},       // still inside it
      {100, 250},                    // a large screen: twice its time and a little more
      {475, capture::kLongestOwnedMs},
      {2550, capture::kLongestOwnedMs},  // an owner that claims much is still waited for a second at most
  };
  for (const auto& c : cases)
    EXPECT_EQ(capture::ownedWithinMs(c.lastPictureMs), c.withinMs) << c.lastPictureMs << " ms";
}

}  // namespace
