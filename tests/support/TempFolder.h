/*
 * Creates a uniquely named folder under the system temporary directory on construction and deletes
 * it, with its contents, on destruction. Copying is disabled so one object owns the folder;
 * operator/ builds paths inside it.
 */
#pragma once
// A throw-away folder for a test's files, removed with everything in it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_support {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brindlex-test-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so pattern then holds the created folder's name.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
    path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload keeps removal failures from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
