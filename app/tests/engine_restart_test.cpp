// The engine starter's life against the stand-in: an engine that ends by itself is said and
// started again after a pause; new starts that keep failing end in a last word; an engine stopped
// on purpose is not started again.
#include "app/src/engine/engine_restart.h"
#include "app/src/engine/engine_slot.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What the starter reported, in order, and its thread.
class StarterRun {
 public:
  explicit StarterRun(app::RestartPolicy policy)
      : thread_([this, policy] {
          app::run_engine_starter(
              [this](app::EngineStartReport report) {
                std::lock_guard lock(mutex_);
                reports_.push_back(std::move(report));
                changed_.notify_all();
              },
              [this] { return wanted_.load(); }, policy);
          std::lock_guard lock(mutex_);
          ended_ = true;
          changed_.notify_all();
        }) {}
  ~StarterRun() {
    wanted_ = false;
    thread_.join();
  }
  bool wait_for_reports(std::size_t n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 30s, [&] { return reports_.size() >= n; });
  }
  bool ended_within(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return ended_; });
  }
  const app::EngineStartReport& report(std::size_t i) {
    std::lock_guard lock(mutex_);
    return reports_.at(i);
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return reports_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<app::EngineStartReport> reports_;
  bool ended_ = false;
  std::atomic<bool> wanted_ = true;
  std::thread thread_;
};

// The engine in the slot once the starter has put it there.
std::optional<int> kept_pid(std::optional<int> other_than = std::nullopt) {
  for (int i = 0; i < 500; ++i) {
    auto pid = app::engine_pid();
    if (pid && pid != other_than) return pid;
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

std::string stopped_text(const app::EngineStartReport& report, bool restarting) {
  const auto* stopped = std::get_if<app::EngineStopped>(&report);
  if (!stopped) return "(not a stop)";
  EXPECT_EQ(stopped->restarting, restarting) << stopped->text;
  return stopped->text;
}

class RunEngineStarter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
        << "build the standin_engine target first";
    env_.set("KVO_CLI_BIN", qvtest::standin_binary().string());
    env_.set("QUELVARINE_HOME", (dir_ / "home").string());
    env_.set("HOME", (dir_ / "user").string());
  }
  void TearDown() override { app::stop_engine(); }

  qvtest::TempDir dir_;
  qvtest::ScopedEnv env_{{"KVO_CLI_BIN", std::nullopt},
                         {"KVO_SERVER_CONFIG", std::nullopt},
                         {"QUELVARINE_HOME", std::nullopt},
                         {"QUELVARINE_STANDIN_PACE_PERCENT", "10"},
                         {"XDG_DATA_HOME", std::nullopt}};
  app::RestartPolicy quick_{.first_delay = 10ms, .longest_delay = 20ms, .attempts = 2};
};

TEST_F(RunEngineStarter, StartsAKilledEngineAgainAndGivesUpWhenTheNewStartsKeepFailing) {
  StarterRun run(quick_);
  ASSERT_TRUE(run.wait_for_reports(1));
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(0)));
  const auto first = kept_pid();
  ASSERT_TRUE(first);

  ASSERT_EQ(::kill(*first, SIGKILL), 0);
  ASSERT_TRUE(run.wait_for_reports(3));
  EXPECT_EQ(stopped_text(run.report(1), true),
            "The engine stopped unexpectedly (signal: 9). Starting it again…");
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(2)));
  const auto second = kept_pid(first);
  ASSERT_TRUE(second);

  // The executable is gone: the next new start fails, and with it the last one allowed.
  const auto missing = dir_ / "missing" / "quelvarine";
  env_.set("KVO_CLI_BIN", missing.string());
  ASSERT_EQ(::kill(*second, SIGKILL), 0);
  ASSERT_TRUE(run.wait_for_reports(5));
  EXPECT_EQ(stopped_text(run.report(3), true),
            "The engine stopped unexpectedly (signal: 9). Starting it again…");
  const std::string last = stopped_text(run.report(4), false);
  EXPECT_TRUE(
      last.starts_with("The engine could not be started again: cannot start " + missing.string()))
      << last;
  EXPECT_TRUE(last.ends_with(". Restart the application to try again.")) << last;
  EXPECT_TRUE(run.ended_within(5s));
  EXPECT_EQ(run.count(), 5u);
  EXPECT_FALSE(app::engine_pid());
}

TEST_F(RunEngineStarter, AnEngineStoppedOnPurposeIsNotStartedAgain) {
  StarterRun run(quick_);
  ASSERT_TRUE(run.wait_for_reports(1));
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(0)));
  ASSERT_TRUE(kept_pid());
  app::stop_engine();
  EXPECT_TRUE(run.ended_within(5s));
  EXPECT_EQ(run.count(), 1u);
  EXPECT_FALSE(app::engine_pid());
}

TEST(RestartDelay, DoublesFromTheFirstUpToTheLongestWithItsJitter) {
  const app::RestartPolicy policy;
  struct Case {
    std::uint32_t attempt;
    std::chrono::milliseconds middle;
  } cases[] = {{1, 1000ms}, {2, 2000ms}, {3, 4000ms}, {5, 16000ms}, {6, 30000ms}, {40, 30000ms}};
  for (const auto& c : cases)
    for (int draw = 0; draw < 20; ++draw) {
      const auto delay = app::restart_delay(policy, c.attempt);
      EXPECT_GE(delay, c.middle * 3 / 4) << c.attempt;
      EXPECT_LE(delay, c.middle * 5 / 4) << c.attempt;
    }
}

}  // namespace
