// The window at rest, with the engine its own starter started (the stand-in): once the start-up's
// answers have come and nothing on screen moves, the UI thread has nothing due on its virtual
// clock but the hourly update check, and the threads that watch the engine and read its events
// sleep on their descriptors, with no time limit that would wake them sooner than the engine's own
// heartbeat or the stream's idle limit; a schedule added meanwhile still runs at its time, and a
// session's time label moves on with the clock alone, the loop waking for it once a minute.
#include "app/src/core/cards_state.h"
#include "app/src/engine/engine_slot.h"
#include "app/src/model/wall_clock.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/tests/support/thread_waits.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class WindowAtRest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
        << "build the standin_engine target first";
    std::filesystem::create_directories(project_);
    env_.set("KVO_CLI_BIN", qvtest::standin_binary().string());
    env_.set("QUELVARINE_HOME", (home_.path() / "engine").string());
    env_.set("HOME", (home_.path() / "user").string());
    env_.set("XDG_CONFIG_HOME", (home_.path() / "config").string());
    win_.emplace(project_, ui::headless::Rendering::Recorded, ui::Appearance::Light, false, true);
    ASSERT_TRUE(win_->pump_until([&] { return answered(); }))
        << model().server.error.value_or("the start-up's answers did not come");
  }
  void TearDown() override {
    win_.reset();
    app::stop_engine();
  }

  const app::AppModel& model() { return win_->model(); }
  // The engine is there and every answer the window asks for at its start has come.
  bool answered() {
    const app::Root& root = win_->root();
    const app::AppModel& m = root.model;
    return m.server.status == app::ServerStatus::Ready && root.blocking &&
           !root.session_list_loading && !root.view.cards->pending_load_running &&
           !m.settings.agents.empty() && m.providers_panel.loaded && m.mcp_panel.loaded &&
           m.engine_version.has_value();
  }
  // When the UI thread's loop wakes for a timer within `span` of virtual time from now, each
  // counted from now; the timers run as they come due.
  std::vector<ui::Duration> wakes_within(ui::Duration span) {
    ui::Executor& executor = win_->test_app().app().executor();
    const ui::Instant start = executor.now();
    std::vector<ui::Duration> wakes;
    while (auto due = executor.next_due()) {
      if (*due > start + span || wakes.size() > 1000) break;
      wakes.push_back(*due - start);
      win_->test_app().advance_clock(std::max(*due - executor.now(), ui::Duration::zero()));
      win_->draw();
    }
    return wakes;
  }

  qvtest::TempDir home_;
  std::filesystem::path project_ = home_.path() / "project";
  // The update check asks a loopback address nobody listens on, and fails at once.
  qvtest::ScopedEnv env_{{"KVO_CLI_BIN", std::nullopt},
                         {"KVO_SERVER_CONFIG", std::nullopt},
                         {"QUELVARINE_HOME", std::nullopt},
                         {"XDG_DATA_HOME", std::nullopt},
                         {"KVO_DESKTOP_AUTOMATION", std::nullopt},
                         {"KVO_DESKTOP_UPDATE_FEED", "http://127.0.0.1:9/feed"}};
  std::optional<apptest::WindowApp> win_;
};

TEST_F(WindowAtRest, TheUiThreadHasNothingDueButTheHourlyUpdateCheck) {
  // The start-up's own timers: the ticker's first look and the first update check, 15 s on.
  (void)wakes_within(20s);
  ASSERT_TRUE(
      win_->pump_until([&] { return model().update.status != app::UpdateState::Checking; }));
  win_->draw();
  const std::vector<ui::Duration> wakes = wakes_within(10min);
  std::string seen;
  for (const ui::Duration& d : wakes)
    seen +=
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms ";
  EXPECT_TRUE(wakes.empty()) << "the loop wakes for timers at " << seen;
}

// The ticker that waits for work learns of a schedule from the form that adds it, and runs it
// when its minute comes.
TEST_F(WindowAtRest, AScheduleAddedWhileTheTickerWaitsRunsAtItsTime) {
  (void)wakes_within(20s);
  ui::headless::TestWindow& w = win_->window();
  w.keystrokes("ctrl-shift-s");
  win_->draw();
  ASSERT_TRUE(model().overlays[app::Overlay::Schedules]);
  w.type_text("* * * * *");
  ASSERT_TRUE(w.click("schedule-prompt"));
  w.type_text("Scheduled at rest");
  w.keystrokes("enter");
  win_->draw();
  ASSERT_EQ(model().schedules.size(), 1u);
  ASSERT_TRUE(model().schedules[0].next_run);
  EXPECT_FALSE(model().schedules[0].last_run);
  win_->test_app().advance_clock(61s);
  win_->draw();
  EXPECT_TRUE(model().schedules[0].last_run) << "it ran in the minute after it was added";
}

// A session left alone says how long ago it changed, and with no input the label moves on as the
// clock does: the loop wakes when it changes, no more than once a minute.
TEST_F(WindowAtRest, ASessionsTimeLabelMovesOnWithTheClockAlone) {
  (void)wakes_within(20s);
  win_->window().keystrokes("ctrl-n");
  ASSERT_TRUE(win_->pump_until([&] { return model().active_session_id.has_value(); }));
  const std::string id = *model().active_session_id;
  const auto label = [&] {
    for (const app::A11yNode& n : app::published_a11y_nodes(*win_->root().view.a11y))
      if (n.id == "session-" + id) return n.label;
    return std::string();
  };
  ASSERT_TRUE(win_->pump_until([&] {
    win_->draw();
    return label().ends_with(", Just now");
  })) << label();
  // 150 s of the window's clock, counted from the session's change when that lies ahead of it
  // (the engine stamps it by the system's clock).
  const auto session = std::ranges::find(model().sessions, id, &app::SessionEntry::id);
  ASSERT_NE(session, model().sessions.end());
  const double now =
      app::now_unix_millis(win_->root().clock, win_->test_app().app().executor().now());
  const std::vector<ui::Duration> wakes =
      wakes_within(150s + std::chrono::milliseconds(
                              static_cast<std::int64_t>(std::max(session->updated - now, 0.0))));
  EXPECT_TRUE(label().ends_with(", 2m ago")) << label();
  EXPECT_FALSE(wakes.empty());
  EXPECT_LE(wakes.size(), 3u) << "a wake a minute at most";
  // Ten minutes more, ten labels more.
  const std::vector<ui::Duration> later = wakes_within(10min);
  EXPECT_TRUE(label().ends_with(", 12m ago")) << label();
  EXPECT_LE(later.size(), 11u);
}

TEST_F(WindowAtRest, TheEngineWatchAndTheEventStreamSleepOnTheirDescriptors) {
  struct Case {
    const char* thread;
    // The shortest time limit its wait may have; none: it waits without one.
    std::optional<std::chrono::milliseconds> shortest;
  };
  const Case cases[] = {
      // Its process's end, an alarm or the application's stop wakes it; nothing else.
      {"engine-watch", std::nullopt},
      // The engine's heartbeat wakes it; its own limit is the stream's idle limit of 45 s, less
      // the time since the last byte.
      {"engine-events", 30s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thread);
    const auto rests = [&](const std::optional<std::chrono::milliseconds>& limit) {
      return c.shortest ? !limit || *limit >= *c.shortest : !limit;
    };
    // While the stream connects its waits are short; at rest the thread comes to its long one.
    std::vector<apptest::ThreadWait> waits;
    const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
    do {
      waits = apptest::polling_threads_named(c.thread);
      ASSERT_EQ(waits.size(), 1u) << "one such thread waits in poll";
    } while (!rests(waits.front().limit) && std::chrono::steady_clock::now() < give_up);
    const auto& limit = waits.front().limit;
    EXPECT_TRUE(rests(limit)) << "it wakes by itself after " << limit->count() << " ms";
  }
}

}  // namespace
