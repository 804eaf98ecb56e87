// The application started where no display can show its window: it says so on standard error
// and ends with exit code 1 instead of running on unseen.
#include "platform/src/env.h"
#include "platform/src/process.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;

// Blocks until the write end is closed; a read error ends it too, and what was read so far is
// returned.
std::string read_all(int fd) {
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

TEST(WindowNoDisplay, SaysTheWindowCouldNotOpenAndExitsWithOne) {
  qvtest::TempDir home;
  std::vector<platform::EnvPair> env;
  // Either display variable could let the window open after all, and SDL_VIDEODRIVER could choose
  // a driver that needs no display.
  for (auto& [name, value] : platform::environment())
    if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER")
      env.emplace_back(name, value);
  // Home, configuration and data all point into the temporary directory, so the run neither reads
  // nor changes the settings of the person running the tests.
  platform::put_env_pair(env, "HOME", home.path().string());
  platform::put_env_pair(env, "XDG_CONFIG_HOME", (home.path() / ".config").string());
  platform::put_env_pair(env, "XDG_DATA_HOME", (home.path() / ".local/share").string());
  auto child = platform::spawn_process(
      platform::ChildCommand{.program = std::filesystem::path(QV_BUILD_DIR) / "quelvarine-desktop",
                             .env = std::move(env),
                             .out = platform::Stdio::Null});
  ASSERT_TRUE(child.has_value());
  // The exit is awaited before standard error is read: read_all has no time limit of its own, so
  // an application that kept running would hold the test there.
  const auto status = child->wait_for(30s);
  ASSERT_TRUE(status) << "the application kept running without a window";
  EXPECT_EQ(status->code, 1) << status->to_string();
  const std::string err = read_all(child->take_stderr().get());
  EXPECT_NE(err.find("Quelvarine could not open its window.\n\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("starting the stand-in engine"), std::string::npos)
      << "no engine is started for a window that never opened";
}

}  // namespace
