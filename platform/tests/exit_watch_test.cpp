// A watcher on another thread learns at once that a child ended, and leaves the child to its
// owner to wait for.
#include "platform/src/exit_watch.h"
#include "platform/src/process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(ExitWatch, SeesAKilledChildEndAndLeavesItsStatusToItsOwner) {
  auto child = platform::spawn_process({.program = "/bin/sleep",
                                        .args = {"30"},
                                        .out = platform::Stdio::Null,
                                        .err = platform::Stdio::Null});
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  auto watch = platform::ExitWatch::open(child->pid());
  ASSERT_TRUE(watch.has_value()) << watch.error().to_string();
  EXPECT_FALSE(watch->ended_within(50ms)) << "the child still runs";

  ASSERT_EQ(::kill(child->pid(), SIGKILL), 0);
  EXPECT_TRUE(watch->ended_within(5s));
  EXPECT_TRUE(watch->ended_within(0ms)) << "an ended child stays ended";
  auto status = child->wait_for(5s);
  ASSERT_TRUE(status.has_value()) << "the watch must not have reaped the child";
  EXPECT_EQ(status->to_string(), "signal: 9");
}

TEST(ExitWatch, NoProcessCannotBeWatched) {
  EXPECT_FALSE(platform::ExitWatch::open(0).has_value());
  EXPECT_FALSE(platform::ExitWatch::open(-1).has_value());
}

}  // namespace
