/*
 * Tests SharingRefusal, which records a refused caller in a file at the given path and reports
 * whether that refusal still holds for a caller named by a "pid:start" string. The fixture
 * backdates the file's times with utimensat to stand in for time passing, so holds() is seen to
 * judge the last call by those times against kPause. Once a refusal lapses, holds() also deletes
 * the file; an empty path keeps nothing.
 */
#include "capture/SharingRefusal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace capture {
namespace {

namespace fs = std::filesystem;

class SharingRefusalTest : public testing::Test {
 protected:

  // Makes the last call seem this long ago.
  void LastCallAgo(std::chrono::milliseconds ago) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const auto then = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) - ago;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(then);
    // Both access and modification times become now minus ago, split into whole seconds and
    // leftover nanoseconds as timespec needs: 100.2 s minus 500 ms gives {99, 700000000}.
    const timespec times[2] = {{seconds.count(), long((then - seconds).count())},
                               {seconds.count(), long((then - seconds).count())}};
    ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  }

  testing_support::TempFolder temp_;
  // The file sits in a subfolder of the temporary folder, so record() has to create that folder
  // before the file can exist.
  const std::string path_ = temp_ / "brindlex/screencast-refused";
};

TEST_F(SharingRefusalTest, HoldsForTheRefusedProgramWhileItKeepsAsking) {
  const SharingRefusal refusal(path_, "1234:5678");
  EXPECT_FALSE(refusal.holds());
  refusal.record();
  EXPECT_TRUE(refusal.holds());
  // Each call keeps it: ticks 1.5 s apart, longer than its pause in all, still find it.
  for (int tick = 0; tick < 3; ++tick) {
    LastCallAgo(SharingRefusal::kPause - std::chrono::milliseconds(500));
    EXPECT_TRUE(refusal.holds()) << "tick " << tick;
  }
  // record() leaves the file readable and writable by its owner only.
  struct stat info;
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SharingRefusalTest, APauseOrAnotherProgramAsksAgain) {
  const SharingRefusal refusal(path_, "1234:5678");
  refusal.record();
  // 100 ms past the pause, holds() returns false and removes the file as well.
  LastCallAgo(SharingRefusal::kPause + std::chrono::milliseconds(100));
  EXPECT_FALSE(refusal.holds());
  EXPECT_FALSE(fs::exists(path_)) << "a refusal that no longer holds is forgotten";

  refusal.record();
  // The same process id started again (a new program) is another caller.
  EXPECT_FALSE(SharingRefusal(path_, "1234:9999").holds());
  // After another caller's holds(), the recorded caller's refusal no longer holds either.
  EXPECT_FALSE(refusal.holds());
}

TEST_F(SharingRefusalTest, ACallerIsItsProcessAndItsStartTime) {
  // callerOf gives the same string on repeated calls for one process, and a different one for its
  // parent.
  const std::string me = SharingRefusal::callerOf(getpid());
  EXPECT_EQ(me, SharingRefusal::callerOf(getpid()));
  EXPECT_EQ(me.rfind(std::to_string(getpid()) + ":", 0), 0u) << me;
  EXPECT_GT(me.size(), std::to_string(getpid()).size() + 1) << "no start time in " << me;
  EXPECT_NE(me, SharingRefusal::callerOf(getppid()));
}

TEST_F(SharingRefusalTest, WithoutAPlaceNothingIsRemembered) {
  // With an empty path, record() keeps nothing and holds() stays false.
  const SharingRefusal nowhere("", "1:2");
  nowhere.record();
  EXPECT_FALSE(nowhere.holds());
}

}  // namespace
}  // namespace capture
