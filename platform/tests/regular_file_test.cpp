// The bounded reader of files named by someone else: what each kind of name gives, at once, and
// within the limit.
#include "platform/src/regular_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::FileReadFailure;

// Each test gets a new folder of its own, so names such as "missing" are sure to be absent and
// leftovers of another run cannot matter.
class RegularFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "qv-regular-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(RegularFile, ARegularFileWithinTheLimitAndNothingElse) {
  std::ofstream(dir_ / "four") << "four";
  std::ofstream(dir_ / "empty");
  // Nobody has the pipe open for writing, so a plain blocking open for reading would hang here;
  // the case passes only if the reader answers without waiting for a writer.
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  // Links are followed and judged by what they lead to: this one ends at a device and is refused,
  // while "link" ends at a regular file and is read.
  fs::create_symlink("/dev/zero", dir_ / "zero");
  fs::create_symlink(dir_ / "four", dir_ / "link");
  struct Case {
    fs::path path;
    std::uint64_t limit;
    std::optional<std::string> text;
    FileReadFailure failure = FileReadFailure::System;
  };
  // The limit is inclusive: the four bytes of "four" pass at 4 and are too large at 3, and an
  // empty file passes even at 0.
  const Case cases[] = {
      {dir_ / "four", 4, "four"},
      {dir_ / "link", 4, "four"},
      {dir_ / "empty", 0, ""},
      {dir_ / "four", 3, std::nullopt, FileReadFailure::TooLarge},
      {dir_ / "missing", 4, std::nullopt, FileReadFailure::System},
      {dir_ / "pipe", 4, std::nullopt, FileReadFailure::NotRegular},
      {dir_ / "zero", 4, std::nullopt, FileReadFailure::NotRegular},
      {dir_, 4, std::nullopt, FileReadFailure::NotRegular},
  };
  for (const Case& c : cases) {
    auto got = platform::read_regular_file(c.path, c.limit);
    if (c.text) {
      EXPECT_EQ(got, *c.text) << c.path;
    } else {
      ASSERT_FALSE(got) << c.path;
      EXPECT_EQ(got.error().failure, c.failure) << c.path;
    }
  }
  EXPECT_EQ(platform::read_regular_file(dir_ / "missing", 4).error().io.kind,
            platform::IoErrorKind::NotFound);
  EXPECT_EQ(platform::read_regular_file(dir_ / "four", 3).error().to_string(),
            "larger than 3 bytes");
  // A file the system sizes as empty is read to its end all the same, and past the limit refused.
  auto status = platform::read_regular_file("/proc/self/status", 1 << 20);
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("Name:"), std::string::npos);
  // The reported size of 0 would pass a limit of 8, so the refusal has to come from counting the
  // bytes as they are read.
  EXPECT_EQ(platform::read_regular_file("/proc/self/status", 8).error().failure,
            FileReadFailure::TooLarge);
}

}  // namespace
