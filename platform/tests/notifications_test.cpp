// A notification reaches notify-send as separate arguments: quotes, markup, a leading dash and
// shell words in the texts arrive unchanged. A fake notify-send on the search path records them.
#include "platform/src/notifications.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class FakeNotifySend : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv-notify-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const fs::path script = dir_ / "notify-send";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                          << (dir_ / "args").string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    ::setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string recorded() const {
    std::ifstream in(dir_ / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  std::string old_path_;
};

TEST_F(FakeNotifySend, TitleAndBodyArriveAsSeparateArgumentsAsWritten) {
  const struct {
    std::string title, body;
  } cases[] = {
      {"quelvarine finished", "Tidy the parser"},
      {"-quelvarine's \"question\"", "a & b <i>$HOME</i> `id`; rm -rf x"},
      {"quelvarine has a question", ""},
  };
  for (const auto& c : cases) {
    platform::show_desktop_notification(c.title, c.body);
    EXPECT_EQ(recorded(), "--app-name=Quelvarine\n--\n" + c.title + "\n" + c.body + "\n")
        << c.title;
  }
}

TEST_F(FakeNotifySend, AMissingNotifySendIsSilent) {
  ::setenv("PATH", "/nonexistent-folder", 1);
  platform::show_desktop_notification("title", "body");
  EXPECT_FALSE(fs::exists(dir_ / "args"));
}

}  // namespace
