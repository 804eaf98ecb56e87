// The session banner and the notice toast on the headless backend against the stand-in engine:
// a failed turn shows its banner with Retry, which sends the prompt again and whose failure
// comes back as a toast; a retrying turn counts down; a notice queued without a window context
// shows as the toast; a rewind from the person's message shows the bar whose Undo brings the
// messages back.
#include "app/src/core/cards_state.h"
#include "app/src/core/root.h"
#include "app/src/views/banners/rewind_bar.h"
#include "app/src/views/banners/session_banner.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/standin.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

TEST(RetryCountdown, RoundsUpAndSaysNowOncePast) {
  const double now = 1'700'000'000'000.0;
  struct Case {
    app::BannerState banner;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {{app::BannerKind::Retrying, "overloaded", 1, now + 1200}, "retrying in 2s"},
      {{app::BannerKind::Retrying, "overloaded", 1, now + 3000}, "retrying in 3s"},
      {{app::BannerKind::Retrying, "overloaded", 1, now - 500}, "retrying now"},
      {{app::BannerKind::RateLimit, "429", 2, now + 1}, "retrying in 1s"},
      {{app::BannerKind::Retrying, "no time", 1, std::nullopt}, std::nullopt},
      {{app::BannerKind::Error, "failed", 0, now + 5000}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::retry_countdown(c.banner, now), c.text) << c.banner.text;
}

TEST(RewindBar, SummaryAndNoteFollowTheCounts) {
  EXPECT_EQ(app::rewind_summary(1), "Rewound 1 message");
  EXPECT_EQ(app::rewind_summary(3), "Rewound 3 messages");
  EXPECT_EQ(app::rewind_note(0), "");
  EXPECT_TRUE(app::rewind_note(1).starts_with("File edits are undone. The command those"));
  EXPECT_TRUE(app::rewind_note(2).starts_with("File edits are undone. The 2 commands those"));
}

class WindowBanners : public apptest::StandinWindow {
 protected:
  void open_session() {
    id_ = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    open_window(ui::headless::Rendering::Recorded, ui::Appearance::Light);
    ASSERT_TRUE(win_->pump_until([&] { return shown("session-" + id_); }));
    ASSERT_TRUE(win_->window().click("session-" + id_));
    ASSERT_TRUE(until_stream_connected(id_)) << "the event stream never connected";
  }
  void prompt(const std::string& text) {
    ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id_, text),
              204);
  }
  bool shown(const std::string& element) { return win_->window().bounds(element).has_value(); }
  // The ids of the transcript once the turn has ended in the window.
  std::vector<std::string> finished_transcript() {
    EXPECT_TRUE(win_->pump_until([&] {
      const auto& m = win_->model();
      return m.transcript.size() >= 2 && m.transcript.back().role == "assistant" &&
             !m.busy_sessions.contains(id_) && !win_->root().transcript_load.session_id;
    }));
    std::vector<std::string> ids;
    for (const auto& message : win_->model().transcript) ids.push_back(message.id);
    return ids;
  }
  std::string notice() {
    const auto& n = win_->root().view.notice;
    return n ? **n : "";
  }

  std::string id_;
};

TEST_F(WindowBanners, AFailedTurnShowsItsBannerAndRetrySendsTheLastPromptAgain) {
  open_session();
  prompt("error please");
  ASSERT_TRUE(win_->pump_until([&] { return shown("banner") && shown("banner-retry"); }));
  EXPECT_FALSE(shown("banner-countdown")) << "a plain error has no countdown";
  EXPECT_FALSE(shown("toast"));
  ASSERT_TRUE(win_->window().click("banner-retry"));
  // A failed turn is not rewound: the prompt goes again after it, fails the same way, and its
  // banner is back; no toast says the retry failed.
  auto users = [&] {
    const auto& t = win_->model().transcript;
    return std::count_if(t.begin(), t.end(), [](const auto& m) { return m.role == "user"; });
  };
  ASSERT_TRUE(win_->pump_until([&] { return users() == 2 && shown("banner"); }));
  EXPECT_FALSE(shown("toast")) << notice();
}

TEST_F(WindowBanners, ARetryTheEngineCannotTakeShowsAsTheToast) {
  open_session();
  prompt("error please");
  ASSERT_TRUE(win_->pump_until([&] { return shown("banner-retry"); }));
  quelvarine::stop_engine_process(*engine_);
  engine_.reset();
  ASSERT_TRUE(win_->window().click("banner-retry"));
  ASSERT_TRUE(win_->pump_until([&] { return shown("toast"); }));
  EXPECT_TRUE(notice().starts_with("Could not retry: ")) << notice();
}

TEST_F(WindowBanners, ARetryCountdownKeepsRepaintingUntilTheBannerGoes) {
  open_session();
  // The stand-in's retries pass within one turn; the banner of one is set here to stay.
  const double now = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
  app::Root& root = win_->root();
  root.model.banners[id_] = {app::BannerKind::Retrying, "The provider is overloaded", 1,
                             now + 60'000};
  root.model.refresh_banner();
  ASSERT_EQ(call("PATCH", "/session/" + id_, R"({"title":"Retrying"})").status, 200);
  ASSERT_TRUE(win_->pump_until([&] { return shown("banner-countdown"); }));
  EXPECT_TRUE(shown("banner-retry"));
  EXPECT_TRUE(root.view.cards->countdown_ticker) << "nothing else repaints while it counts down";
  root.model.banners.erase(id_);
  root.model.refresh_banner();
  ASSERT_EQ(call("PATCH", "/session/" + id_, R"({"title":"Done"})").status, 200);
  ASSERT_TRUE(win_->pump_until([&] { return !shown("banner"); }));
  EXPECT_FALSE(root.view.cards->countdown_ticker);
}

TEST_F(WindowBanners, ANoticeQueuedByTheCardsShowsAsTheToast) {
  open_session();
  win_->root().view.cards->queued_notice = "Your answer did not reach the engine: gone";
  // Any engine event repaints; the frame shows what was queued.
  ASSERT_EQ(call("PATCH", "/session/" + id_, R"({"title":"Repaint"})").status, 200);
  ASSERT_TRUE(win_->pump_until([&] { return shown("toast"); }));
  EXPECT_EQ(notice(), "Your answer did not reach the engine: gone");
  EXPECT_FALSE(win_->root().view.cards->queued_notice);
}

TEST_F(WindowBanners, UndoOnTheRewindBarBringsTheRewoundMessagesBack) {
  open_session();
  prompt("hello rewind");
  const std::vector<std::string> before = finished_transcript();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_TRUE(win_->window().click("rewind-message-" + before[0]));
  // The engine's event of the rewind may show the bar before its answer, which brings the
  // rewound prompt back into the composer.
  ASSERT_TRUE(win_->pump_until([&] {
    return shown("rewind-bar") && win_->model().composer.text == "hello rewind";
  })) << "the rewound prompt is put back in the composer";
  EXPECT_EQ(app::rewind_summary(win_->model().reverted_messages), "Rewound 2 messages");
  EXPECT_TRUE(win_->model().transcript.empty()) << "the rewound messages are hidden";

  ASSERT_TRUE(win_->window().click("rewind-undo"));
  ASSERT_TRUE(win_->pump_until([&] { return !shown("rewind-bar"); }));
  EXPECT_EQ(finished_transcript(), before);
  EXPECT_EQ(win_->model().reverted_messages, 0u);
  EXPECT_FALSE(win_->model().revert_points.contains(id_));
}

}  // namespace
