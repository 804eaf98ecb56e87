// An application killed outright leaves nothing of its engine running: not the engine, and not
// what the engine started (a tool's shell and the command that shell started).
#include "app/src/engine/engine_starter.h"
#include "platform/src/process.h"
#include "platform/tests/support/process_probe.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform_test::process_gone;

// Stands for an engine whose tool runs a shell that starts a command of its own. Each process
// writes its id before the listening line, so the ids are known once the engine is ready.
constexpr std::string_view kEngineScript = R"(#!/bin/sh
note() { echo "$2" > "$QV_ORPHANS_DIR/$1.tmp" && mv "$QV_ORPHANS_DIR/$1.tmp" "$QV_ORPHANS_DIR/$1"; }
sh -c 'sleep 60 & echo $! > "$QV_ORPHANS_DIR/grandchild.tmp" && mv "$QV_ORPHANS_DIR/grandchild.tmp" "$QV_ORPHANS_DIR/grandchild"; wait' &
note child $!
while [ ! -f "$QV_ORPHANS_DIR/grandchild" ]; do sleep 0.01; done
note engine $$
echo "quelvarine server listening on http://127.0.0.1:9"
wait
)";

pid_t read_pid(const std::filesystem::path& file) {
  pid_t pid = 0;
  std::ifstream in(file);
  in >> pid;
  return pid;
}

// Run only as the driver of the next test: the application's start of the engine, then nothing
// until it is killed.
TEST(OrphansDriver, DISABLED_StartEngineAndWait) {
  const char* dir = std::getenv("QV_ORPHANS_DIR");
  if (dir == nullptr) GTEST_SKIP();
  bool ready = false;
  // From a short-lived thread, as the application's starter thread does it.
  std::thread([&] {
    app::connect_engine([&](app::EngineStartReport report) {
      ready = std::holds_alternative<app::EngineReady>(report);
      if (!ready) std::fprintf(stderr, "%s\n", std::get<app::EngineFailed>(report).error.c_str());
    });
  }).join();
  if (!ready) return;
  qvtest::write_file(std::filesystem::path(dir) / "ready.tmp", "ready\n");
  std::filesystem::rename(std::filesystem::path(dir) / "ready.tmp",
                          std::filesystem::path(dir) / "ready");
  std::this_thread::sleep_for(60s);
}

TEST(EngineOrphans, EngineAndEverythingItStartedEndWhenTheApplicationIsKilled) {
  qvtest::TempDir dir;
  const auto engine_bin = dir / "engine";
  qvtest::write_program(engine_bin, kEngineScript);

  auto env = platform::environment();
  platform::put_env_pair(env, "QV_ORPHANS_DIR", dir.path().string());
  platform::put_env_pair(env, "KVO_CLI_BIN", engine_bin.string());
  platform::put_env_pair(env, "QUELVARINE_HOME", (dir / "home").string());
  platform::put_env_pair(env, "HOME", (dir / "user").string());
  platform::put_env_pair(env, "XDG_CONFIG_HOME", (dir / "config").string());
  platform::put_env_pair(env, "XDG_DATA_HOME", (dir / "data").string());
  auto driver =
      platform::spawn_process({.program = "/proc/self/exe",
                               .args = {"--gtest_also_run_disabled_tests",
                                        "--gtest_filter=OrphansDriver.DISABLED_StartEngineAndWait"},
                               .env = env,
                               .out = platform::Stdio::Null,
                               .err = platform::Stdio::Inherit});
  ASSERT_TRUE(driver.has_value()) << driver.error().to_string();

  const auto ready_by = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (!std::filesystem::exists(dir / "ready") && driver->running() &&
         std::chrono::steady_clock::now() < ready_by)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(std::filesystem::exists(dir / "ready")) << "the driver did not start the engine";
  const pid_t started[] = {read_pid(dir / "engine"), read_pid(dir / "child"),
                           read_pid(dir / "grandchild")};
  for (pid_t pid : started) {
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(process_gone(pid));
  }

  driver->kill();
  ASSERT_TRUE(driver->wait().has_value());
  // A bounded wait; then each one left running is named.
  (void)platform_test::all_gone_within(started, qvtest::kHangBound);
  EXPECT_TRUE(process_gone(started[0])) << "the engine outlived the application";
  EXPECT_TRUE(process_gone(started[1])) << "the engine's child outlived the application";
  EXPECT_TRUE(process_gone(started[2])) << "the engine's grandchild outlived the application";
  for (pid_t pid : started)
    if (!process_gone(pid)) ::kill(pid, SIGKILL);
}

}  // namespace
