// The keep-awake helper against a fake `systemd-inhibit` on PATH that notes its arguments and
// then runs the command it was given.
#include "platform/src/keep_awake.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// SetUp writes a shell script into a fresh directory and puts that directory first on PATH, so the
// helper's lookup finds the script before any real program. The script records its arguments in a
// file, which the tests poll because it runs in another process. TearDown restores PATH before the
// directory goes.
class KeepAwake : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv-awake-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    const fs::path fake = dir_ / "systemd-inhibit";
    // exec keeps the script's process id, so the id the helper reports is that of the long sleep.
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir_ / "args").string()
                        << "'\nexec sleep 600\n";
    fs::permissions(fake, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    ::setenv("PATH", (dir_.string() + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string args() const {
    // Before the script has run there is no file and the result is empty, which is what
    // wait_for_args polls on.
    std::ifstream in(dir_ / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The fake writes its arguments once it runs.
  bool wait_for_args() const {
    for (int i = 0; i < 500 && args().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !args().empty();
  }
  static bool gone(int pid) {
    for (int i = 0; i < 500; ++i) {
      // Signal 0 only asks whether the process exists. An ended child that was not reaped still
      // does, so this also needs the helper to have waited for it.
      if (::kill(pid, 0) != 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  fs::path dir_;
  std::string saved_path_;
};

TEST_F(KeepAwake, StartsOneInhibitorWatchingThisProcessAndStopsIt) {
  platform::KeepAwakeHelper helper;
  helper.start();
  ASSERT_TRUE(helper.has_child());
  EXPECT_TRUE(helper.started());
  ASSERT_TRUE(wait_for_args());
  EXPECT_EQ(args(),
            "--what=idle:sleep\n--who=Quelvarine\n--why=The agent is working\n"
            "--mode=block\ntail\n--pid=" +
                std::to_string(::getpid()) + "\n-f\n/dev/null\n");
  // Taken before stop, after which the helper has no child to ask about.
  const int pid = helper.child_pid();
  helper.stop();
  EXPECT_FALSE(helper.started());
  EXPECT_FALSE(helper.has_child());
  EXPECT_TRUE(gone(pid));
}

TEST_F(KeepAwake, AMissingProgramStaysStartedWithoutAChildUntilStopped) {
  ::setenv("PATH", dir_.string().c_str(), 1);
  // PATH now names this directory alone, so a systemd-inhibit installed on the machine cannot be
  // found instead.
  fs::remove(dir_ / "systemd-inhibit");
  platform::KeepAwakeHelper helper;
  helper.start();
  EXPECT_TRUE(helper.started());
  EXPECT_FALSE(helper.has_child());
  helper.stop();
  EXPECT_FALSE(helper.started());
}

TEST_F(KeepAwake, DroppingTheHelperEndsItsChild) {
  int pid = 0;
  {
    platform::KeepAwakeHelper helper;
    helper.start();
    ASSERT_TRUE(helper.has_child());
    pid = helper.child_pid();
  }
  // The block's end destroyed the helper without a call to stop.
  EXPECT_TRUE(gone(pid));
}

}  // namespace
