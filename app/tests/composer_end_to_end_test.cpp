// The composer against the stand-in engine on the headless backend, driven as a person would:
// type, Enter, the answer streams; Escape stops; a message sent behind a running turn waits
// queued with "Send now"; typing with no session open starts one; a refused prompt comes back.
#include "app/src/model/running_state.h"
#include "app/src/views/conversation/live_row.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// These tests act on the window by mouse and keyboard, then judge the outcome from two sides: the
// app model (composer text, transcript, sessions) and the element ids that have bounds in the
// drawn window. The helpers build on one another: open_session gives a listed and connected
// session, type fills the composer, and queue_behind_a_long_turn leaves one message waiting behind
// a running turn. Engine replies arrive asynchronously, so a step that depends on one waits in
// pump_until on a predicate over the model. A frame is usually drawn before bounds are asked for,
// because a model change alone does not put an element on screen.
std::string joined_text(const app::TranscriptMessage& m) { return app::message_text(m); }

class ComposerEndToEnd : public apptest::StandinWindow {
 protected:
  void open(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
            ui::Appearance appearance = ui::Appearance::Light) {
    open_window(rendering, appearance);
  }
  ui::headless::TestWindow& w() { return win_->window(); }
  const app::AppModel& model() { return win_->model(); }
  bool listed(const std::string& id) {
    const auto& s = model().sessions;
    return std::any_of(s.begin(), s.end(), [&](const auto& e) { return e.id == id; });
  }
  // A session of the project, listed, open in the window and heard on the stream.
  std::string open_session() {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    open();
    // These checks are EXPECT because gtest's ASSERT macros need a function returning void. A
    // failure is recorded and the helper still returns the id.
    EXPECT_TRUE(win_->pump_until([&] { return listed(id); }));
    // Tests send prompts as soon as this helper returns, so the stream has to be connected by then
    // for the model to follow the turn.
    EXPECT_TRUE(until_stream_connected(id));
    EXPECT_TRUE(w().click("session-" + id));
    return id;
  }
  void type(std::string_view text) {
    // The click gives the composer the keyboard. Nothing is cleared first, so callers count on the
    // previous Enter having emptied it.
    EXPECT_TRUE(w().click("composer"));
    w().type_text(text);
  }
  // Down and up within one frame: the answer streaming above moves the row between frames, and
  // a click whose press and release land on different frames lands on different rows.
  bool quick_click(const std::string& id) {
    // An id that is not on screen yields false before any event is dispatched, so callers assert
    // on the result.
    const auto bounds = w().bounds(id);
    if (!bounds) return false;
    const ui::Point p = bounds->center();
    w().window().dispatch_mouse(ui::MouseMoveEvent{p, std::nullopt, {}});
    w().window().dispatch_mouse(ui::MouseDownEvent{ui::MouseButton::Left, p, {}, 1});
    w().window().dispatch_mouse(ui::MouseUpEvent{ui::MouseButton::Left, p, {}, 1});
    w().draw();
    return true;
  }
  std::size_t user_messages_reading(std::string_view text) {
    const auto& t = model().transcript;
    // The whole text must match, and a message still waiting in the queue counts too. A result of
    // 1 therefore says both that the text arrived and that it is not there twice.
    return std::count_if(t.begin(), t.end(), [&](const app::TranscriptMessage& m) {
      return m.role == "user" && joined_text(m) == text;
    });
  }
  // All the conditions are needed: a streaming answer already has text while its turn runs, and a
  // user message at the end means its reply has not begun.
  bool answered() {
    const auto& t = model().transcript;
    return !t.empty() && t.back().role == "assistant" && !joined_text(t.back()).empty() &&
           !app::running_active_session(model());
  }
  // False covers two cases, an idle session and no active session at all.
  bool running() { return app::running_active_session(model()).has_value(); }
  // Starts a long turn and sends `text` behind it; the id of the queued message (empty when it
  // never showed as queued).
  std::string queue_behind_a_long_turn(std::string_view text) {
    type("ticks:1500");
    w().keystrokes("enter");
    // The second prompt goes out only once the first answer has some text, so it is certain to
    // land behind a turn under way.
    if (!win_->pump_until([&] {
          const auto& t = model().transcript;
          return running() && t.size() >= 2 && !joined_text(t.back()).empty();
        }))
      return "";
    type(text);
    w().keystrokes("enter");
    std::string queued_id;
    // The result of the wait is dropped on purpose: a timeout leaves queued_id empty, which is
    // what callers test. The id is copied because the queue hands out pointers to messages.
    win_->pump_until([&] {
      const auto queued = app::active_session_queued_messages(model());
      if (!queued.empty()) queued_id = queued.front()->id;
      return !queued_id.empty();
    });
    return queued_id;
  }
};

TEST_F(ComposerEndToEnd, EnterSendsOnceTheUserRowShowsAndTheAnswerStreams) {
  open_session();
  type("Say hello ticks:200");
  EXPECT_EQ(model().composer.text, "Say hello ticks:200");
  w().keystrokes("enter");
  // No pumping happens between Enter and this check, so the composer must empty while the key is
  // handled, not when the engine replies.
  EXPECT_EQ(model().composer.text, "") << "the composer empties at once";
  bool live_row_seen = false;
  ASSERT_TRUE(win_->pump_until([&] {
    // The live row exists only during the turn, so each pass draws and remembers whether it was
    // seen. Looking after the wait would be too late.
    win_->draw();
    live_row_seen = live_row_seen || w().bounds("live-row").has_value();
    return user_messages_reading("Say hello ticks:200") == 1 && answered();
  }));
  EXPECT_TRUE(live_row_seen) << "the live row shows while the turn runs";
  // The predicate is never true, so this pumps for the full 300 ms and gives a second copy of the
  // message time to turn up.
  win_->pump_until([] { return false; }, 300ms);
  EXPECT_EQ(user_messages_reading("Say hello ticks:200"), 1u) << "one Enter sends once";
  win_->draw();
  EXPECT_FALSE(w().bounds("live-row")) << "and goes with the turn";
}

TEST_F(ComposerEndToEnd, EscapeStopsTheRunningTurn) {
  open_session();
  type("ticks:1500");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return running() && model().transcript.size() >= 2; }));
  win_->draw();
  ASSERT_TRUE(w().bounds("stop")) << "an empty composer offers the stop button while a turn runs";
  w().keystrokes("escape");
  ASSERT_TRUE(win_->pump_until([&] { return !running(); }));
  win_->draw();
  EXPECT_FALSE(w().bounds("stop"));
  EXPECT_TRUE(w().bounds("send"));
}

TEST_F(ComposerEndToEnd, EscapeClosesAnOpenMenuFirstAndStopsNothing) {
  const std::string id = open_session();
  type("ticks:1500");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return running() && model().transcript.size() >= 2; }));
  win_->draw();

  ASSERT_TRUE(w().move_to("session-" + id));
  win_->draw();
  ASSERT_TRUE(w().click("menu-" + id));
  win_->draw();
  ASSERT_TRUE(win_->root().sessions.row_menu);
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(win_->root().sessions.row_menu) << "the row menu closes";
  // A stop would take effect only after a round trip to the engine, so running() checked straight
  // after Escape could still be true by timing alone.
  win_->pump_until([] { return false; }, 300ms);
  EXPECT_TRUE(running()) << "and the turn goes on";

  ASSERT_TRUE(w().click("mode-pill"));
  win_->draw();
  ASSERT_TRUE(w().bounds("mode-menu"));
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(w().bounds("mode-menu"));
  win_->pump_until([] { return false; }, 300ms);
  EXPECT_TRUE(running());

  // With nothing open, escape stops the turn.
  w().keystrokes("escape");
  EXPECT_TRUE(win_->pump_until([&] { return !running(); }));
}

TEST_F(ComposerEndToEnd, AMessageSentDuringATurnWaitsQueuedUntilSendNow) {
  open_session();
  const std::string queued_id = queue_behind_a_long_turn("Then look at the tests");
  ASSERT_FALSE(queued_id.empty());
  win_->draw();
  ASSERT_TRUE(w().bounds("send-now-" + queued_id));
  ASSERT_TRUE(quick_click("send-now-" + queued_id));
  // The running turn stops, and the queued text goes at once as the next prompt.
  const bool sent = win_->pump_until([&] {
    // The queued row already reads the same text, so the count alone proves nothing. The answer
    // must have come and the queued id must be gone, which leaves the text under a new id.
    const auto& t = model().transcript;
    return user_messages_reading("Then look at the tests") == 1 && answered() &&
           std::none_of(t.begin(), t.end(), [&](const auto& m) { return m.id == queued_id; });
  });
  // Built only for the failure message: one line per transcript message, cut to 40 characters.
  std::string seen;
  for (const auto& m : model().transcript)
    seen += m.role + ": " + joined_text(m).substr(0, 40) + "\n";
  ASSERT_TRUE(sent) << seen;
  win_->draw();
  EXPECT_FALSE(w().bounds("send-now-" + queued_id));
}

TEST_F(ComposerEndToEnd, TypingWithNoSessionOpenStartsOneWithThePrompt) {
  open();
  // There is no session row to wait for here, so the server status tells when typing can start.
  ASSERT_TRUE(win_->pump_until([&] { return model().server.status == app::ServerStatus::Ready; }));
  win_->draw();
  type("hi");
  EXPECT_EQ(model().composer.text, "hi");
  w().keystrokes("enter");
  // The id is tested before it is dereferenced, since it stays empty until the new session exists.
  ASSERT_TRUE(win_->pump_until([&] {
    return model().active_session_id && listed(*model().active_session_id) &&
           user_messages_reading("hi") == 1 && answered();
  }));
  win_->draw();
  EXPECT_TRUE(w().bounds("session-" + *model().active_session_id)) << "the sidebar lists it";
}

TEST_F(ComposerEndToEnd, SlashCommandsRunOnTheEngineAndClearStartsANewSession) {
  const std::string id = open_session();
  ASSERT_TRUE(win_->pump_until([&] { return !model().command_list.empty(); }));
  type("/explain the build");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& t = model().transcript;
    // The quotes matter: the typed text has none, so the user's own row cannot satisfy the search,
    // only a reply that quotes the command's argument.
    return !t.empty() && joined_text(t.back()).find("\"the build\"") != std::string::npos;
  }));
  type("/clear");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until(
      [&] { return model().active_session_id && *model().active_session_id != id; }));
  EXPECT_EQ(model().composer.text, "");
  EXPECT_TRUE(model().transcript.empty());
}

TEST_F(ComposerEndToEnd, ARefusedPromptComesBackIntoTheComposerWithANotice) {
  open_session();
  // The engine goes away: the prompt cannot be delivered.
  quelvarine::stop_engine_process(*engine_);
  engine_.reset();
  type("Lost words");
  w().keystrokes("enter");
  // The composer held this same text before Enter, so the match is not enough by itself. The
  // notice checked next shows that a send was tried and failed.
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.text == "Lost words"; }));
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_NE((*win_->root().view.notice)->find("cannot send the prompt"), std::string::npos);
}

TEST_F(ComposerEndToEnd, SendNowWhoseStopIsRefusedSaysSoAndSendsNothing) {
  open_session();
  const std::string queued_id = queue_behind_a_long_turn("Then look at the tests");
  ASSERT_FALSE(queued_id.empty());
  // The refusal is set up only after the message is queued, so that it meets the stop that "Send
  // now" asks for.
  ASSERT_EQ(call("POST", "/standin/test-control", R"({"refuseAborts":1})").status, 200);
  win_->draw();
  ASSERT_TRUE(quick_click("send-now-" + queued_id));
  ASSERT_TRUE(win_->pump_until([&] { return win_->root().view.notice.has_value(); }))
      << "the refused stop is told at once";
  const std::string notice = **win_->root().view.notice;
  EXPECT_TRUE(notice.starts_with("Could not send now: ")) << notice;
  EXPECT_NE(notice.find("the engine could not stop the turn"), std::string::npos) << notice;
  EXPECT_TRUE(running()) << "the turn that would not stop goes on";
  win_->pump_until([] { return false; }, 300ms);
  // The one match is the message still waiting in the queue; a second would mean it was sent
  // although the stop was refused.
  EXPECT_EQ(user_messages_reading("Then look at the tests"), 1u) << "sent once, not again";
}

// Files chosen in the attach dialog or dropped on the composer attach: each becomes a chip.
TEST_F(ComposerEndToEnd, FilesChosenInTheDialogOrDroppedAttach) {
  open_session();
  const std::filesystem::path file = project_ / "notes.txt";
  qvtest::write_file(file, "notes");
  // The answer has to be in place before the click, because no person is there to pick a file in
  // the headless dialog.
  win_->test_app().platform().scripted_answers.push_back(std::vector<std::filesystem::path>{file});
  ASSERT_TRUE(w().click("attach"));
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 1; }));
  EXPECT_EQ(model().composer.attachments[0].name, "notes.txt");

  const std::filesystem::path other = project_ / "other.txt";
  qvtest::write_file(other, "more");
  const auto composer = w().bounds("composer");
  ASSERT_TRUE(composer);
  w().drop_files(composer->center(), {other});
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 2; }));
  EXPECT_EQ(model().composer.attachments[1].name, "other.txt");
  // Chip ids count from zero like the attachments list, so the second file is attachment-1.
  EXPECT_TRUE(w().bounds("attachment-1"));
}

}  // namespace
