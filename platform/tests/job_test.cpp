// The kill-on-close job: the child outlives the thread that started it, dies with the process
// that started it, and closing the job ends the whole group.
#include "platform/src/job.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Gone, or a zombie nobody has reaped yet: either way it no longer runs.
bool process_gone(pid_t pid) {
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

bool becomes_gone(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    if (process_gone(pid)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

platform::ChildCommand sleeper() { return {.program = "/bin/sleep", .args = {"30"}, .out = platform::Stdio::Null, .err = platform::Stdio::Null}; }

TEST(KillOnCloseJob, ChildOutlivesTheShortLivedThreadThatStartedIt) {
  std::optional<platform::JobChild> started;
  std::thread([&] {
    auto child = platform::spawn_in_job(sleeper());
    ASSERT_TRUE(child.has_value()) << child.error().to_string();
    started = std::move(*child);
  }).join();
  ASSERT_TRUE(started);
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(started->process.try_wait()) << "the child died with its starter thread";
  started->job.close();
  auto status = started->process.wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->signal, SIGKILL);
}

TEST(KillOnCloseJob, ClosingKillsTheWholeGroup) {
  platform::ChildCommand command{.program = "/bin/sh", .args = {"-c", "sleep 30 & echo $!; wait"}, .err = platform::Stdio::Null};
  auto child = platform::spawn_in_job(command);
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  platform::UniqueFd out = child->process.take_stdout();
  std::string text;
  char c;
  while (::read(out.get(), &c, 1) == 1 && c != '\n') text += c;
  const pid_t grandchild = std::atoi(text.c_str());
  ASSERT_GT(grandchild, 0);
  child->job.close();
  EXPECT_TRUE(becomes_gone(grandchild));
  EXPECT_TRUE(child->process.wait().has_value());
}

TEST(KillOnCloseJob, SpawnFailureIsReported) {
  auto child = platform::spawn_in_job({.program = "/nonexistent/quelvarine"});
  ASSERT_FALSE(child.has_value());
  EXPECT_EQ(child.error().kind, platform::IoErrorKind::NotFound);
}

// Run only as the helper process of the next test: starts a child in a job from a short-lived
// thread, writes its pid to the named file and waits to be killed.
TEST(JobHelper, DISABLED_StartAndWait) {
  const char* pid_file = std::getenv("QV_JOB_HELPER_PID_FILE");
  if (pid_file == nullptr) GTEST_SKIP();
  std::optional<platform::JobChild> started;
  std::thread([&] { started = std::move(*platform::spawn_in_job(sleeper())); }).join();
  {
    std::ofstream(std::string(pid_file) + ".tmp") << started->process.pid() << "\n";
  }
  std::filesystem::rename(std::string(pid_file) + ".tmp", pid_file);
  std::this_thread::sleep_for(60s);
}

TEST(KillOnCloseJob, ChildDiesWhenItsParentProcessIsKilled) {
  const auto pid_file = std::filesystem::temp_directory_path() / ("qv-job-" + std::to_string(::getpid()));
  std::filesystem::remove(pid_file);
  auto env = platform::environment();
  platform::put_env_pair(env, "QV_JOB_HELPER_PID_FILE", pid_file.string());
  auto helper = platform::spawn_process({.program = "/proc/self/exe",
                                         .args = {"--gtest_also_run_disabled_tests", "--gtest_filter=JobHelper.DISABLED_StartAndWait"},
                                         .env = env,
                                         .out = platform::Stdio::Null,
                                         .err = platform::Stdio::Null});
  ASSERT_TRUE(helper.has_value());
  pid_t engine = 0;
  for (int i = 0; i < 1000 && engine == 0; ++i) {
    std::ifstream in(pid_file);
    if (!(in >> engine)) std::this_thread::sleep_for(10ms);
  }
  std::filesystem::remove(pid_file);
  ASSERT_GT(engine, 0);
  EXPECT_FALSE(process_gone(engine));
  helper->kill();
  ASSERT_TRUE(helper->wait().has_value());
  EXPECT_TRUE(becomes_gone(engine));
}

}  // namespace
