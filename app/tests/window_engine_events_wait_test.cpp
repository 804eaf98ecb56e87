// An engine that answers but whose event stream is not heard, against the stand-in on the
// headless backend's virtual clock: held before it is answered, answered with a failure, or
// answered and then silent, the engine serves the window once kEngineEventsWait has passed on
// the window's clock, and a banner says its events are not coming; a prompt is sent then, shows at
// once, and its answer shows as the session is read again at a steady pace. The banner's button
// opens the stream again, and never sends the last prompt again. When the stream is heard at last
// the banner goes and what changed meanwhile is read again.
#include "app/src/core/engine_outage.h"
#include "app/src/core/root.h"
#include "app/src/core/unseen_turn_reads.h"
#include "app/src/model/running_state.h"
#include "app/src/model/unseen_turns.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/typed_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

class EngineEventsWait : public apptest::StandinWindow {
 protected:
  const app::AppModel& model() { return win_->model(); }
  ui::headless::TestWindow& w() { return win_->window(); }
  bool served() { return model().server.status == app::ServerStatus::Ready; }
  // The time that passes on the window's clock alone.
  void advance(std::chrono::milliseconds d) {
    win_->test_app().advance_clock(d);
    win_->draw();
  }
  bool says_events_not_coming() {
    return model().banner && model().banner->text == app::kEventsNotComingText &&
           w().bounds("banner").has_value();
  }
  bool lists(const std::string& id, const std::string& title) {
    return std::ranges::any_of(model().sessions, [&](const app::SessionEntry& e) {
      return e.id == id && e.title == title;
    });
  }
  void refuse_streams(int count) {
    ASSERT_EQ(
        call("POST", "/standin/test-control", R"({"refuseStreams":)" + std::to_string(count) + "}")
            .status,
        200);
  }
  // Past the wait on the window's clock, an engine not heard yet serves the window, lists the
  // sessions and says its events are not coming; a moment before it, it is still starting.
  void serves_after_the_wait(const std::string& listed) {
    advance(app::kEngineEventsWait - 100ms);
    EXPECT_FALSE(served()) << "the engine is given its full wait";
    advance(100ms);
    EXPECT_TRUE(served());
    ASSERT_TRUE(win_->pump_until([&] { return lists(listed, "Earlier work"); }));
    EXPECT_TRUE(says_events_not_coming());
  }
  // The stream is heard: the banner goes, and a rename made while it was not is read.
  void hears_the_stream_again(const std::string& renamed) {
    ASSERT_TRUE(
        win_->pump_until([&] { return !model().banner && lists(renamed, "Renamed meanwhile"); }));
    EXPECT_FALSE(w().bounds("banner"));
    EXPECT_TRUE(served());
  }
  // The window's transcript is the engine's: the same messages, the last answer as written.
  bool shows(const std::vector<app::TranscriptMessage>& engine) {
    const auto& shown = model().transcript;
    return shown.size() == engine.size() &&
           std::ranges::equal(shown, engine, {}, &app::TranscriptMessage::id,
                              &app::TranscriptMessage::id) &&
           app::message_text(shown.back()) == app::message_text(engine.back());
  }
  // The text drawn inside the element.
  std::string drawn_text(const std::string& id) {
    std::string text;
    const auto box = w().bounds(id);
    for (const ui::headless::PaintOp& op : w().painted())
      if (box && op.kind == ui::headless::PaintOp::Text && box->contains(op.bounds.center()))
        text += op.text;
    return text;
  }
};

TEST_F(EngineEventsWait, AHeldStreamServesTheWindowAfterTheWaitAndTheAnswerShowsOnceRead) {
  const std::string earlier = titled_session("Earlier work");
  hold("stream", 1);
  open_window(ui::headless::Rendering::Pixels);
  ASSERT_TRUE(win_->pump_until([&] { return held("stream") == 1; }));
  serves_after_the_wait(earlier);
  win_->root().model.panes.rail = false;  // it names the test's own folder
  w().window().refresh();
  win_->draw();
  write_frames("engine_events_not_coming");

  // A prompt goes to the engine, whose answer the window does not hear.
  ASSERT_TRUE(w().click("composer"));
  w().type_text("Hello there");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return model().active_session_id.has_value(); }));
  const std::string id = *model().active_session_id;
  std::optional<std::vector<app::TranscriptMessage>> done;
  ASSERT_TRUE(win_->pump_until([&] { return (done = finished_messages(id)).has_value(); }));
  ASSERT_EQ(call("PATCH", "/session/" + earlier, R"({"title":"Renamed meanwhile"})").status, 200);
  win_->draw();
  EXPECT_TRUE(lists(earlier, "Earlier work")) << "no event tells the window of the rename";

  release("stream");
  hears_the_stream_again(earlier);
  const std::string answer = app::message_text(done->back());
  ASSERT_FALSE(answer.empty());
  EXPECT_TRUE(win_->pump_until([&] {
    const auto& shown = model().transcript;
    return !shown.empty() && app::message_text(shown.back()) == answer;
  })) << "the answer shows once the session is read again";
}

// A prompt typed into a new session while no event is heard: the person's message shows at once,
// while the engine has not even taken the prompt, and the answer shows without leaving the
// session, read again at a steady pace on the window's clock until it is finished; no event told
// of any of it.
TEST_F(EngineEventsWait, APromptShowsAtOnceAndItsAnswerIsReadWhileItsTurnMoves) {
  const std::string earlier = titled_session("Earlier work");
  hold("events", 1);
  open_window();
  ASSERT_TRUE(win_->pump_until([&] { return held("events") == 1; }));
  serves_after_the_wait(earlier);

  hold("prompt", 1);
  ASSERT_TRUE(w().click("composer"));
  w().keystrokes(apptest::keys_typing("Hello there"));
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return held("prompt") == 1; }));
  ASSERT_TRUE(model().active_session_id);
  const std::string id = *model().active_session_id;
  win_->draw();
  ASSERT_FALSE(model().transcript.empty()) << "the person's message waits for an event";
  EXPECT_EQ(model().transcript.back().role, "user");
  EXPECT_EQ(app::message_text(model().transcript.back()), "Hello there");
  release("prompt");

  std::optional<std::vector<app::TranscriptMessage>> done;
  ASSERT_TRUE(win_->pump_until([&] { return (done = finished_messages(id)).has_value(); }));
  // Only the window's clock brings the next read; the stream, held, tells nothing meanwhile.
  ASSERT_TRUE(win_->pump_until([&] {
    advance(app::kUnseenTurnPace);
    return shows(*done) || !says_events_not_coming();
  }));
  EXPECT_TRUE(says_events_not_coming()) << "the answer waited for the stream to be heard";
  EXPECT_TRUE(shows(*done));
  const auto prompts =
      std::ranges::count(model().transcript, "user", &app::TranscriptMessage::role);
  EXPECT_EQ(prompts, 1) << "the message shown at once stands beside the one read";
  EXPECT_FALSE(app::active_turn_moves_unseen(model())) << "a finished answer is read again";
}

// The banner that says the events are not coming offers to open the stream again, and its button
// does that alone: the last turn is neither sent again nor rewound, as the session banner's Retry
// would. Once the stream is heard the banner goes and what the engine tells from then on shows.
TEST_F(EngineEventsWait, TheStreamBannersButtonReconnectsTheStreamAndLeavesTheTurnAlone) {
  const std::string earlier = titled_session("Earlier work");
  ASSERT_EQ(call("POST", "/session/" + earlier + "/prompt_async",
                 R"({"parts":[{"type":"text","text":"Hello there"}]})")
                .status,
            204);
  hold("events", 1);
  open_window();
  std::optional<std::vector<app::TranscriptMessage>> done;
  ASSERT_TRUE(win_->pump_until(
      [&] { return held("events") == 1 && (done = finished_messages(earlier)).has_value(); }));
  serves_after_the_wait(earlier);
  ASSERT_TRUE(w().click("session-" + earlier));
  ASSERT_TRUE(win_->pump_until([&] { return shows(*done); }));
  win_->draw();
  EXPECT_FALSE(w().bounds("banner-retry")) << "a banner about the stream retries the turn";
  ASSERT_TRUE(w().bounds("banner-reconnect"));
  EXPECT_EQ(drawn_text("banner-reconnect"), "Reconnect");

  ASSERT_TRUE(w().click("banner-reconnect"));
  // Well before the 45 s of silence after which the stream would be opened again by itself.
  ASSERT_TRUE(win_->pump_until([&] { return !model().banner; }, 30s)) << "the stream is not heard";
  EXPECT_FALSE(w().bounds("banner"));
  ASSERT_TRUE(until_stream_connected(earlier)) << "what the engine tells now does not show";
  const auto after = finished_messages(earlier);
  ASSERT_TRUE(after) << "a turn runs again";
  EXPECT_TRUE(std::ranges::equal(*after, *done, {}, &app::TranscriptMessage::id,
                                 &app::TranscriptMessage::id))
      << "the last prompt was sent again or rewound";
  EXPECT_TRUE(win_->pump_until([&] { return shows(*after); }));
}

// A stream answered with a failure of the engine, and one answered but sending nothing, not even
// a heartbeat: the window is served after the wait either way, and hears the stream once it
// comes.
TEST_F(EngineEventsWait, AStreamAnsweredWithAFailureOrWithNoEventServesTheWindowAfterTheWait) {
  const std::string earlier = titled_session("Earlier work");
  const struct {
    const char* name;
    bool failing;
  } cases[] = {{"answered 500", true}, {"answered 200, then nothing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(call("PATCH", "/session/" + earlier, R"({"title":"Earlier work"})").status, 200);
    if (c.failing)
      refuse_streams(1000);
    else
      hold("events", 1);
    open_window();
    if (!c.failing) {
      ASSERT_TRUE(win_->pump_until([&] { return held("events") == 1; }));
    }
    serves_after_the_wait(earlier);

    ASSERT_EQ(call("PATCH", "/session/" + earlier, R"({"title":"Renamed meanwhile"})").status, 200);
    if (c.failing)
      refuse_streams(0);
    else
      release("events");
    hears_the_stream_again(earlier);
    win_.reset();
  }
}

}  // namespace
