// Earlier messages of the open session: the limits a load asks for, what an engine answer says
// about messages left out, and the "Load earlier messages" row on the headless backend, whose
// drawing starts exactly one load and whose failed load waits for the next trigger.
#include "app/src/core/earlier_messages.h"
#include "app/src/core/root.h"
#include "app/src/work/transcript_loader.h"
#include "app/tests/support/session_messages.h"
#include "app/tests/support/window_app.h"
#include "json/src/reader.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using namespace std::chrono_literals;

TEST(NextTranscriptLimit, GrowsFourfoldThenLoadsAll) {
  const std::pair<std::size_t, std::optional<std::size_t>> cases[] = {
      {0, 800},     {150, 800},           {200, 800},          {300, 1200},
      {1999, 7996}, {2000, std::nullopt}, {5000, std::nullopt}};
  for (auto [loaded, limit] : cases) EXPECT_EQ(app::next_transcript_limit(loaded), limit) << loaded;
}

TEST(EngineAnswerHasEarlier, OnlyAListAsLongAsTheLimit) {
  json::Array fifty(50, json::Value(json::Object{}));
  json::Array forty_nine(49, json::Value(json::Object{}));
  EXPECT_TRUE(app::engine_answer_has_earlier(json::Value(fifty), 50));
  EXPECT_FALSE(app::engine_answer_has_earlier(json::Value(forty_nine), 50));
  EXPECT_FALSE(app::engine_answer_has_earlier(json::Value(fifty), std::nullopt));
  EXPECT_FALSE(app::engine_answer_has_earlier(json::Value(json::Object{}), 0));
}

using apptest::session_messages;

class WindowEarlierMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(project_);
    win_.emplace(project_, ui::headless::Rendering::Recorded);
    update([](app::Root& r) {
      r.model.sessions = {app::SessionEntry{.id = "s", .title = "Long one"}};
      r.model.active_session_id = "s";
      // Nothing listens here: every load from the engine fails.
      r.blocking =
          quelvarine::BlockingClient(quelvarine::new_engine_client("http://127.0.0.1:9", "token"));
    });
  }
  void TearDown() override { win_.reset(); }
  void update(const std::function<void(app::Root&)>& fn) {
    auto root = ui::root_view<app::Root>(win_->window().window());
    (void)root->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      fn(r);
      cx.notify();
    });
    win_->draw();
  }
  app::Root& root() { return win_->root(); }

  qvtest::TempDir home_;
  std::filesystem::path project_ = home_.path() / "project";
  std::optional<apptest::WindowApp> win_;
};

TEST_F(WindowEarlierMessages, TheRowStartsOneLoadAndAFailedOneWaitsForTheNextTrigger) {
  // The store's copy of a load opened on the empty transcript.
  update([](app::Root& r) { r.store_load = "s"; });
  win_->post(app::message::TranscriptLoaded{"s", session_messages(150), true, true});
  ASSERT_TRUE(win_->pump_until([&] { return root().model.transcript.size() == 150; }));
  EXPECT_FALSE(root().loading_earlier_messages) << "the top is out of view";
  // Scrolled to the top, drawing the row starts the load with the limit raised; the engine
  // cannot be reached, so the load ends failed.
  ASSERT_TRUE(win_->window().scroll("transcript", ui::Point{ui::px(0), ui::px(100000)}));
  ASSERT_TRUE(win_->pump_until([&] { return root().earlier_load_failed; }));
  EXPECT_EQ(app::transcript_limit(root(), "s"), 800u);
  EXPECT_FALSE(root().loading_earlier_messages);
  EXPECT_EQ(root().model.transcript.size(), 150u) << "the shown messages stay";
  // Drawing the row again starts nothing more.
  for (int frame = 0; frame < 5; ++frame) {
    update([](app::Root&) {});
    EXPECT_FALSE(root().loading_earlier_messages) << frame;
  }
  EXPECT_TRUE(win_->window().bounds("load-earlier"));

  // A scroll of the transcript is the next trigger (with no engine this time, the load stays
  // under way).
  update([](app::Root& r) { r.blocking.reset(); });
  ASSERT_TRUE(win_->window().scroll("transcript", ui::Point{ui::px(0), ui::px(-10)}));
  win_->draw();
  EXPECT_TRUE(root().loading_earlier_messages);
  EXPECT_FALSE(root().earlier_load_failed);
  EXPECT_TRUE(win_->window().bounds("load-earlier"));
}

TEST_F(WindowEarlierMessages,
       AnAnswerWithNothingLeftOutHidesTheRowAndAnotherSessionChangesNothing) {
  win_->post(app::message::TranscriptLoaded{"s", session_messages(3), false, true});
  ASSERT_TRUE(win_->pump_until([&] { return root().has_earlier_messages; }));
  win_->post(app::message::TranscriptLoaded{"other", session_messages(3), false, false});
  win_->post(app::message::TranscriptLoaded{"s", session_messages(3), false, false});
  ASSERT_TRUE(win_->pump_until([&] { return !root().has_earlier_messages; }));
  win_->draw();
  EXPECT_FALSE(win_->window().bounds("load-earlier"));
}

TEST(TranscriptLimits, UnlimitedSendsNoLimitAndStaysForTheSession) {
  auto [sender, receiver] = ui::channel<app::AppMessage>();
  app::Root root(app::AppModel{}, sender);
  EXPECT_EQ(app::transcript_limit(root, "s"), app::kDefaultTranscriptLimit);
  root.model.active_session_id = "s";
  root.has_earlier_messages = true;
  root.model.transcript.resize(2500);
  app::load_earlier_messages(root);
  EXPECT_TRUE(root.loading_earlier_messages);
  EXPECT_EQ(app::transcript_limit(root, "s"), std::nullopt);
  root.transcript_limits["s"] = 800;
  app::load_earlier_messages(root);
  EXPECT_EQ(app::transcript_limit(root, "s"), 800u) << "a load under way is not asked again";
}

}  // namespace
