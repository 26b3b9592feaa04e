#include "capture/RestoreToken.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace capture {
namespace {

namespace fs = std::filesystem;

class RestoreTokenTest : public testing::Test {
 protected:
  void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  testing_support::TempFolder temp_;
  const fs::path& folder_ = temp_.Path();
};

TEST_F(RestoreTokenTest, KeepsTheLastTokenInAFileOnlyTheUserCanRead) {
  // The folders on the way are made, each private.
  const std::string path = (folder_ / "state/brindlex/screencast-token").string();
  const RestoreTokenFile tokens(path);
  EXPECT_EQ(tokens.load(), "");
  ASSERT_TRUE(tokens.save("3057978d-c7d7-451b-8089-03d08c59f0cd"));
  EXPECT_EQ(tokens.load(), "3057978d-c7d7-451b-8089-03d08c59f0cd");
  ASSERT_TRUE(tokens.save("second_token.2"));
  EXPECT_EQ(tokens.load(), "second_token.2");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((folder_ / "state/brindlex").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Nothing is left beside it from the replacing.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "state/brindlex"), fs::directory_iterator()), 1);
}

TEST_F(RestoreTokenTest, AFileThatHoldsNoTokenGivesNone) {
  const std::string path = (folder_ / "token").string();
  const std::string kinds[] = {"", "\n", "two words", "line\nline", std::string("nul\0here", 8),
                               "\xff\xfe binary", std::string(600, 'a'), "a/b", "../x"};
  for (const std::string& bytes : kinds) {
    SCOPED_TRACE(bytes);
    Write(path, bytes);
    EXPECT_EQ(RestoreTokenFile(path).load(), "");
  }
  // A folder where the file should be: none either, and no new one can be saved there.
  fs::remove(path);
  fs::create_directory(path);
  EXPECT_EQ(RestoreTokenFile(path).load(), "");
  EXPECT_FALSE(RestoreTokenFile(path).save("abc"));
}

TEST_F(RestoreTokenTest, AFolderThatCannotBeMadeLeavesTheTokenUnsavedAndTheOldOneInPlace) {
  // Its parent is a file: no folder can be made there, root or not.
  Write((folder_ / "file").string(), "x");
  EXPECT_FALSE(RestoreTokenFile((folder_ / "file/brindlex/token").string()).save("abc"));
  // An invalid token is never written over a good one.
  const RestoreTokenFile tokens((folder_ / "token").string());
  ASSERT_TRUE(tokens.save("good"));
  EXPECT_FALSE(tokens.save("bad token"));
  EXPECT_EQ(tokens.load(), "good");
}

TEST_F(RestoreTokenTest, LivesInTheStateFolderElseUnderHome) {
  const char* state = getenv("XDG_STATE_HOME");
  const char* home = getenv("HOME");
  const std::string savedState = state ? state : "", savedHome = home ? home : "";
  setenv("XDG_STATE_HOME", "/somewhere/state", 1);
  EXPECT_EQ(RestoreTokenFile::defaultPath(), "/somewhere/state/brindlex/screencast-token");
  // A relative one does not count (XDG base directories).
  setenv("XDG_STATE_HOME", "relative", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(RestoreTokenFile::defaultPath(), "/home/someone/.local/state/brindlex/screencast-token");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(RestoreTokenFile::defaultPath(), "/home/someone/.local/state/brindlex/screencast-token");
  unsetenv("HOME");
  EXPECT_EQ(RestoreTokenFile::defaultPath(), "");
  if (state) setenv("XDG_STATE_HOME", savedState.c_str(), 1);
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace capture
