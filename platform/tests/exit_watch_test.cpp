// A watcher on another thread learns at once that a child ended, and leaves the child to its
// owner to wait for; a watcher out of descriptors does not take a live process for ending.
#include "platform/src/exit_watch.h"
#include "platform/src/process.h"
#include "platform/tests/support/process_probe.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

auto sleeping_child() {
  return platform::spawn_process({.program = "/bin/sleep",
                                  .args = {"30"},
                                  .out = platform::Stdio::Null,
                                  .err = platform::Stdio::Null});
}

TEST(ExitWatch, SeesAKilledChildEndAndLeavesItsStatusToItsOwner) {
  auto child = sleeping_child();
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  auto watch = platform::ExitWatch::open(child->pid());
  ASSERT_TRUE(watch.has_value()) << watch.error().to_string();
  EXPECT_FALSE(watch->ended_within(50ms)) << "the child still runs";
  EXPECT_FALSE(watch->ending());

  ASSERT_EQ(::kill(child->pid(), SIGKILL), 0);
  EXPECT_TRUE(watch->ended_within(5s));
  EXPECT_TRUE(watch->ended_within(0ms)) << "an ended child stays ended";
  EXPECT_TRUE(watch->ending());
  auto status = child->wait_for(5s);
  ASSERT_TRUE(status.has_value()) << "the watch must not have reaped the child";
  EXPECT_EQ(status->to_string(), "signal: 9");
}

// The second thread of the child below: it only waits, in system calls alone, for it runs on a
// stack of its own that neither the C library nor the sanitizers know of.
int wait_forever(void*) {
  for (;;) ::syscall(SYS_pause);
}

// A child whose first thread ended while its second runs on still runs, and its descriptors are
// open: it is on its way out only once every thread of it is.
TEST(ExitWatch, TakesAProcessForOnItsWayOutOnlyOnceEveryThreadOfItIs) {
  static char stack[64 * 1024];
  const pid_t forked = ::fork();
  ASSERT_GE(forked, 0);
  if (forked == 0) {
    ::clone(wait_forever, stack + sizeof(stack),
            CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM,
            nullptr);
    ::syscall(SYS_exit, 0);  // this thread alone
  }
  auto watch = platform::ExitWatch::open(forked);
  ASSERT_TRUE(watch.has_value()) << watch.error().to_string();
  // Its first thread shows as a zombie once it ended.
  EXPECT_TRUE(platform_test::all_gone_within(std::vector<pid_t>{forked}, 5s));
  EXPECT_FALSE(watch->ending());
  ASSERT_EQ(::kill(forked, SIGKILL), 0);
  EXPECT_TRUE(watch->ended_within(5s));
  EXPECT_TRUE(watch->ending());
  ::waitpid(forked, nullptr, 0);
}

// With one descriptor left the threads' folder opens but no thread's status does: that says
// nothing of the threads, so the process descriptor's word holds and a live process runs on.
TEST(ExitWatch, AWatcherOutOfDescriptorsTakesALiveProcessForRunning) {
  auto child = sleeping_child();
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  auto watch = platform::ExitWatch::open(child->pid());
  ASSERT_TRUE(watch.has_value()) << watch.error().to_string();
  ASSERT_FALSE(watch->ending());
  // In a process of its own, whose descriptors the test can use up.
  const pid_t asker = ::fork();
  ASSERT_GE(asker, 0);
  if (asker == 0) {
    const rlimit few{64, 64};
    if (::setrlimit(RLIMIT_NOFILE, &few) != 0) ::_exit(2);
    int last = -1;
    for (int fd; (fd = ::dup(STDERR_FILENO)) >= 0;) last = fd;
    if (errno != EMFILE || last < 0) ::_exit(3);
    ::close(last);
    ::_exit(watch->ending() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(asker, &status, 0), asker);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a live process was taken for ending";
  ASSERT_EQ(::kill(child->pid(), SIGKILL), 0);
  (void)child->wait_for(5s);
}

TEST(ExitWatch, NoProcessCannotBeWatched) {
  EXPECT_FALSE(platform::ExitWatch::open(0).has_value());
  EXPECT_FALSE(platform::ExitWatch::open(-1).has_value());
}

}  // namespace
