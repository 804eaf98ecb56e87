// The automatic update check on the headless backend's virtual clock, against a loopback feed
// signed by the test's own key: the first check 15 s after start, then one try an hour that
// checks only once a day has passed since the last; the `checkUpdates` setting and automation
// mode (which checks only with a feed of its own) keep it from checking.
#include "app/src/update/updates_state.h"
#include "app/src/views/update/update_commands.h"
#include "app/tests/support/window_app.h"
#include "app/tests/update_publisher.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace std::chrono_literals;

// One day in the units of the last automatic check (100 ns).
constexpr std::int64_t kDay = 864'000'000'000;

class UpdateDaily : public ::testing::Test {
 protected:
  void open() {
    win_.emplace(project_, ui::headless::Rendering::Recorded);
    win_->root().updates->keys = {publisher_.key()};
  }
  void advance(std::chrono::seconds d) {
    win_->test_app().advance_clock(d);
    win_->draw();
  }
  // Whether a check asked the feed: waits a little for its worker when one was taken.
  bool asked(int times) {
    return win_->pump_until([&] { return hits_ >= times; }, 5s) && hits_ == times;
  }
  std::optional<std::int64_t> last_check() {
    return win_->root().updates->tracker.last_automatic_check;
  }

  updatetest::Publisher publisher_;
  std::atomic<int> hits_ = 0;
  updatetest::Loopback server_{[this](httplib::Server& s) {
    s.Get("/feed", [this](const auto&, httplib::Response& res) {
      ++hits_;
      res.set_content(updatetest::signed_feed(
                          publisher_, R"({"product":"quelvarine-desktop","version":"0.2.0",)"
                                      R"("notes":"Faster start-up.","files":[]})"),
                      "application/json");
    });
  }};
  qvtest::TempDir home_;
  std::filesystem::path project_ = home_.path();
  qvtest::ScopedEnv env_{{"XDG_DATA_HOME", (home_.path() / "data").string()},
                         {"KVO_DESKTOP_UPDATE_FEED", server_.url("/feed")},
                         {"KVO_DESKTOP_AUTOMATION", std::nullopt}};
  std::optional<apptest::WindowApp> win_;
};

TEST_F(UpdateDaily, TheFirstCheckComesAfter15SecondsThenOnceADayAtAnHourlyTry) {
  open();
  advance(14s);
  EXPECT_FALSE(last_check());
  advance(1s);
  ASSERT_TRUE(last_check()) << "the first periodic try always checks";
  EXPECT_TRUE(asked(1));
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().update.version == "0.2.0"; }));
  EXPECT_EQ(win_->model().update.status, app::UpdateState::Available);

  const std::int64_t first = *last_check();
  advance(3600s);
  EXPECT_EQ(last_check(), first) << "an hour later is not a day later";
  EXPECT_TRUE(asked(1));

  // A day after the last check, the next hourly try checks, and not before it.
  win_->root().updates->tracker.last_automatic_check = first - kDay;
  advance(3599s);
  EXPECT_EQ(last_check(), first - kDay);
  advance(1s);
  EXPECT_GT(last_check().value_or(0), first);
  EXPECT_TRUE(asked(2));

  // The system clock set back: no check until it is a day past the recorded one.
  win_->root().updates->tracker.last_automatic_check = *last_check() + 2 * kDay;
  advance(3600s);
  EXPECT_TRUE(asked(2));
}

TEST_F(UpdateDaily, TheSettingAndAutomationModeDecideWhetherItChecks) {
  const struct {
    const char* name;
    bool check_updates;
    std::optional<std::string> automation;
    bool own_feed;
    bool checks;
  } cases[] = {
      {"the setting off", false, std::nullopt, true, false},
      {"automation with no feed of its own", true, "", false, false},
      {"automation with a feed of its own", true, "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qvtest::ScopedEnv mode{
        {"KVO_DESKTOP_AUTOMATION", c.automation},
        {"KVO_DESKTOP_UPDATE_FEED", c.own_feed ? server_.url("/feed") : std::string()}};
    hits_ = 0;
    open();
    win_->root().model.settings.check_updates = c.check_updates;
    advance(15s);
    advance(3600s);
    EXPECT_EQ(last_check().has_value(), c.checks);
    EXPECT_TRUE(asked(c.checks ? 1 : 0));
    // The person's own check works whatever the automatic one may do.
    app::check_for_updates(win_->root(), server_.url("/feed"), false);
    EXPECT_TRUE(asked(c.checks ? 2 : 1));
  }
}

}  // namespace
