/*
 * Tests PointerFeed, which reads a PointerFeedRecord of a magic value, a time stamp and a packed
 * position from a file another process rewrites. Read gives the position only when the magic
 * matches, the stamp is nonzero, no older than kFresh and not in the future, and the file is not
 * another user's. UsePointerFeed makes System::MouseX and MouseY prefer a fresh feed over the
 * toolkit's cursor, dividing the feed's pixels by the screen's scale.
 */
#include "framework/PointerFeed.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <filesystem>
#include <fstream>

#include "framework/PointerFeedRecord.h"
#include "framework/System.h"
#include "support/TempFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

class PointerFeedTest : public testing::Test {
 protected:

  // Writes the record as a writer in another process would leave it.
  void Publish(std::int32_t x, std::int32_t y, std::uint64_t stamp, std::uint64_t magic = PointerFeedRecord::kMagic) {
    const PointerFeedRecord record{magic, stamp, PointerFeedRecord::Pack(x, y)};
    // Opening for reading and writing does not truncate, so the record is overwritten in place and
    // a feed that already has the file mapped sees the new bytes; the file is created only when it
    // is missing.
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) file.open(path_, std::ios::out | std::ios::binary);
    file.write(reinterpret_cast<const char*>(&record), sizeof record);
  }
  // A stamp that far back on the record's own clock, NowNs.
  static std::uint64_t Ago(std::chrono::milliseconds ago) {
    return PointerFeedRecord::NowNs() - std::uint64_t(std::chrono::nanoseconds(ago).count());
  }

  testing_support::TempFolder temp_;
  const std::string path_ = temp_ / "pointer";
};

TEST_F(PointerFeedTest, GivesThePositionWhileItsWriterVouchesForIt) {
  Publish(-1200, 345, Ago(std::chrono::milliseconds(10)));
  PointerFeed feed(path_);
  ASSERT_TRUE(feed.Read());
  EXPECT_EQ(*feed.Read(), std::make_pair(-1200, 345));
  // The same mapping sees the writer's next move.
  Publish(7, 8, Ago(std::chrono::milliseconds(0)));
  EXPECT_EQ(*feed.Read(), std::make_pair(7, 8));
  // Not vouched for lately, or withdrawn: nothing.
  Publish(7, 8, Ago(PointerFeed::kFresh + std::chrono::milliseconds(50)));
  EXPECT_FALSE(feed.Read());
  // A zero stamp counts as withdrawn.
  Publish(7, 8, 0);
  EXPECT_FALSE(feed.Read());
}

TEST_F(PointerFeedTest, NoFeedGivesNothing) {
  EXPECT_FALSE(PointerFeed("").Read());
  EXPECT_FALSE(PointerFeed(path_).Read());  // no file
  // Not a feed: another record, a short file, a time from the future.
  Publish(1, 2, Ago(std::chrono::milliseconds(0)), 0x1234);
  EXPECT_FALSE(PointerFeed(path_).Read());
  // Ten bytes are too few to hold a whole record.
  fs::resize_file(path_, 10);
  EXPECT_FALSE(PointerFeed(path_).Read());
  fs::remove(path_);
  // A stamp one minute ahead of now.
  Publish(1, 2, PointerFeedRecord::NowNs() + 60'000'000'000);
  EXPECT_FALSE(PointerFeed(path_).Read());
  // Only root can give the file to user and group 65534, so the check runs only then.
  if (geteuid() == 0) {  // someone else's feed could tell any position
    Publish(1, 2, Ago(std::chrono::milliseconds(0)));
    ASSERT_EQ(chown(path_.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(PointerFeed(path_).Read());
  }
}

TEST_F(PointerFeedTest, TheDesktopsPointerComesFromAFreshFeedElseFromTheToolkit) {
  static int argc = 1;
  static char name[] = "pointer_feed_test";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QCursor::setPos(40, 50);
  UsePointerFeed(path_);
  // With no file yet, the position falls back to the one set through QCursor.
  EXPECT_EQ(System::MouseX(), 40);  // no feed yet
  Publish(1500, 900, Ago(std::chrono::milliseconds(0)));
  UsePointerFeed(path_);  // a new reader looks at once
  EXPECT_EQ(System::MouseX(), 1500);
  EXPECT_EQ(System::MouseY(), 900);
  // The stale stamp takes effect without calling UsePointerFeed again, so each MouseX or MouseY
  // reads the feed anew.
  Publish(1500, 900, Ago(PointerFeed::kFresh + std::chrono::milliseconds(50)));
  EXPECT_EQ(System::MouseX(), 40);
  EXPECT_EQ(System::MouseY(), 50);
  // Clearing the feed keeps later tests on the toolkit's position.
  UsePointerFeed("");
}

TEST_F(PointerFeedTest, OnADoubledScreenTheFeedsPixelsBecomePoints) {
  // The scale must be set before the QApplication is made; the feed's 1501 and 900 pixels then
  // give 750 and 450 points, the half pixel dropped.
  setenv("QT_SCALE_FACTOR", "2", 1);
  static int argc = 1;
  static char name[] = "pointer_feed_test";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  Publish(1501, 900, Ago(std::chrono::milliseconds(0)));
  UsePointerFeed(path_);
  EXPECT_EQ(System::MouseX(), 750);
  EXPECT_EQ(System::MouseY(), 450);
  EXPECT_EQ(System::PixelsPerPoint(), 2.0);
  UsePointerFeed("");
}

}  // namespace
}  // namespace fw
