// A flag raised on one thread ends a wait on another at once, beside any other descriptor, and
// lowering it makes its descriptor quiet again.
#include "platform/src/wake_flag.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(WakeFlag, ARaiseEndsAWaitWithoutEndAndATakeQuietsItAgain) {
  platform::WakeFlag flag;
  ASSERT_GE(flag.fd(), 0);
  EXPECT_FALSE(flag.wait_for(0ms)) << "a flag starts lowered";

  // A pipe that never turns readable stands for a quiet socket waited on beside the flag.
  int quiet[2];
  ASSERT_EQ(::pipe(quiet), 0);
  std::thread raiser([&flag] { flag.raise(); });
  const int fds[] = {quiet[0], -1, flag.fd()};
  EXPECT_TRUE(platform::wait_readable(fds, std::nullopt));
  raiser.join();
  EXPECT_TRUE(flag.raised());
  flag.raise();
  EXPECT_TRUE(flag.wait_for(std::nullopt)) << "raised twice, it is still just raised";

  EXPECT_TRUE(flag.take());
  EXPECT_FALSE(flag.take());
  EXPECT_FALSE(platform::wait_readable(fds, 0ms)) << "a lowered flag's descriptor is quiet";
  EXPECT_FALSE(platform::wait_readable(fds, 20ms)) << "nothing ready: the wait ends at its limit";
  ::close(quiet[0]);
  ::close(quiet[1]);
}

}  // namespace
