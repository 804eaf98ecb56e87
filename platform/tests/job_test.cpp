// The kill-on-close job: the child outlives the thread that started it, and its whole group ends
// when the job is closed or when the process that started it dies.
#include "platform/src/job.h"
#include "platform/tests/support/process_probe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform_test::process_gone;

// Process ids are gathered while a job runs, then the job is closed or its owner killed, and the
// ids are polled for up to five seconds until they are gone. The shells print the id of their
// background sleep on a pipe, since a grandchild's id is not otherwise known to the test. The
// sleeps last 30 seconds, well past the polling, so a process that goes in time was ended and did
// not just finish. The last test runs this same binary again as the job's owner and gets the ids
// through a file.
bool becomes_gone(pid_t pid) { return platform_test::all_gone_within(std::array{pid}, 5s); }

platform::ChildCommand sleeper() {
  return {.program = "/bin/sleep",
          .args = {"30"},
          .out = platform::Stdio::Null,
          .err = platform::Stdio::Null};
}

TEST(KillOnCloseJob, ChildOutlivesTheShortLivedThreadThatStartedIt) {
  std::optional<platform::JobChild> started;
  // On Linux a parent-death signal follows the thread that made the child, not the whole process.
  // Joining here makes sure that thread has ended before the child is looked at.
  std::thread([&] {
    auto child = platform::spawn_in_job(sleeper());
    ASSERT_TRUE(child.has_value()) << child.error().to_string();
    started = std::move(*child);
  }).join();
  // A failed ASSERT in the lambda leaves only the lambda, so the test itself has to stop here when
  // nothing was started.
  ASSERT_TRUE(started);
  // Leaves time for a kill caused by the thread's end to show before try_wait looks.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(started->process.try_wait()) << "the child died with its starter thread";
  started->job.close();
  auto status = started->process.wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->signal, SIGKILL);
}

TEST(KillOnCloseJob, ClosingKillsTheWholeGroup) {
  platform::ChildCommand command{.program = "/bin/sh",
                                 .args = {"-c", "sleep 30 & echo $!; wait"},
                                 .err = platform::Stdio::Null};
  auto child = platform::spawn_in_job(command);
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  platform::UniqueFd out = child->process.take_stdout();
  // Read up to the newline and no further: the shell and its sleep hold the pipe open, so reading
  // to its end would block until both are gone.
  std::string text;
  char c;
  while (::read(out.get(), &c, 1) == 1 && c != '\n') text += c;
  const pid_t grandchild = std::atoi(text.c_str());
  ASSERT_GT(grandchild, 0);
  const pid_t watchdog = child->job.watchdog_pid();
  ASSERT_GT(watchdog, 0);
  // Seen alive first, or its absence after the close would prove nothing.
  EXPECT_FALSE(process_gone(watchdog));
  child->job.close();
  EXPECT_TRUE(becomes_gone(grandchild));
  EXPECT_TRUE(becomes_gone(watchdog)) << "the watchdog stayed after the job was closed";
  EXPECT_TRUE(child->process.wait().has_value());
}

TEST(KillOnCloseJob, SpawnFailureIsReported) {
  auto child = platform::spawn_in_job({.program = "/nonexistent/quelvarine"});
  ASSERT_FALSE(child.has_value());
  EXPECT_EQ(child.error().kind, platform::IoErrorKind::NotFound);
}

// Run only as the helper process of the next test: starts a shell in a job from a short-lived
// thread, the shell starts a child of its own, and the ids of the shell, its child and the job's
// watchdog go to the named file; then waits to be killed.
TEST(JobHelper, DISABLED_StartAndWait) {
  const char* pid_file = std::getenv("QV_JOB_HELPER_PID_FILE");
  // Without the variable there is nowhere to write the ids, so a run with disabled tests turned on
  // skips this one.
  if (pid_file == nullptr) GTEST_SKIP();
  std::optional<platform::JobChild> started;
  std::thread([&] {
    started = std::move(*platform::spawn_in_job({.program = "/bin/sh",
                                                 .args = {"-c", "sleep 30 & echo $!; wait"},
                                                 .err = platform::Stdio::Null}));
  }).join();
  platform::UniqueFd out = started->process.take_stdout();
  std::string grandchild;
  char c;
  while (::read(out.get(), &c, 1) == 1 && c != '\n') grandchild += c;
  {
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the rename. The reader then finds either no file or the whole line, never half of it.
    std::ofstream(std::string(pid_file) + ".tmp") << started->process.pid() << " " << grandchild
                                                  << " " << started->job.watchdog_pid() << "\n";
  }
  std::filesystem::rename(std::string(pid_file) + ".tmp", pid_file);
  std::this_thread::sleep_for(60s);
}

TEST(KillOnCloseJob, GroupAndWatchdogEndWhenTheParentProcessIsKilled) {
  const auto pid_file =
      std::filesystem::temp_directory_path() / ("qv-job-" + std::to_string(::getpid()));
  // A file left by an earlier process with the same id would be read as this helper's answer.
  std::filesystem::remove(pid_file);
  auto env = platform::environment();
  platform::put_env_pair(env, "QV_JOB_HELPER_PID_FILE", pid_file.string());
  auto helper = platform::spawn_process({.program = "/proc/self/exe",
                                         .args = {"--gtest_also_run_disabled_tests",
                                                  "--gtest_filter=JobHelper.DISABLED_StartAndWait"},
                                         .env = env,
                                         .out = platform::Stdio::Null,
                                         .err = platform::Stdio::Null});
  ASSERT_TRUE(helper.has_value());
  pid_t child = 0, grandchild = 0, watchdog = 0;
  // Up to 1000 tries 10 ms apart, about ten seconds. A nonzero child ends the loop, so a failed
  // read sets it back to 0.
  for (int i = 0; i < 1000 && child == 0; ++i) {
    std::ifstream in(pid_file);
    if (!(in >> child >> grandchild >> watchdog)) {
      child = 0;
      std::this_thread::sleep_for(10ms);
    }
  }
  std::filesystem::remove(pid_file);
  for (pid_t pid : {child, grandchild, watchdog}) {
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(process_gone(pid));
  }
  // The helper is still in its 60-second sleep, short of the end of scope where its JobChild would
  // be destroyed, so the group's end has to follow from the process's death.
  helper->kill();
  ASSERT_TRUE(helper->wait().has_value());
  EXPECT_TRUE(becomes_gone(child)) << "the child outlived its parent process";
  EXPECT_TRUE(becomes_gone(grandchild)) << "the child's own child outlived the parent process";
  EXPECT_TRUE(becomes_gone(watchdog)) << "the watchdog stayed after its work was done";
}

}  // namespace
