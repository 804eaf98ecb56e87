// What the stop, retry and send-now commands learn from the model: whether the active
// session runs, what to send again, which messages wait behind the running turn.
#include "app/src/model/running_state.h"

#include <gtest/gtest.h>

namespace {

// The model is filled in by hand, with no window or engine, and the functions that read it are
// checked directly. The fixture starts with one idle session, "s", active; run() makes it busy and
// clearing busy_sessions makes it idle again. Tests change the one model in stages, so a step
// inherits whatever earlier steps left in it. Refusals are compared by their exact error text.
app::TranscriptMessage message(std::string id, std::string role,
                               std::vector<app::TranscriptPart> parts) {
  return app::TranscriptMessage{
      .id = std::move(id), .role = std::move(role), .parts = std::move(parts)};
}
app::TranscriptPart text(std::string t) { return app::TextPart{std::move(t)}; }
// A part without text: it adds nothing to a retry's text, and a message holding only this has
// nothing to retry.
app::TranscriptPart picture() { return app::FilePart{nullptr, "image/png", "a.png", "data:"}; }

class RunningState : public ::testing::Test {
 protected:
  RunningState() {
    model.sessions = {app::SessionEntry{.id = "s", .title = "Plan"}};
    model.active_session_id = "s";
  }
  void run() { model.busy_sessions["s"] = 1; }
  // Ids are kept in the order returned, so comparing the lists checks the order as well.
  std::vector<std::string> queued() {
    std::vector<std::string> ids;
    for (const auto* m : app::active_session_queued_messages(model)) ids.push_back(m->id);
    return ids;
  }
  app::AppModel model;
};

TEST_F(RunningState, RunningAndIdleAnswers) {
  EXPECT_EQ(app::running_active_session(model).error(), "no running turn");
  EXPECT_EQ(app::idle_active_session(model), "s");
  run();  // the entry is not running, but the engine reports the session busy
  EXPECT_EQ(app::running_active_session(model), "s");
  EXPECT_EQ(app::idle_active_session(model).error(), "the session is still running; stop it first");
  model.active_session_id.reset();
  // The session is still marked busy here, yet the missing active session is what gets reported.
  EXPECT_EQ(app::running_active_session(model).error(), "no active session");
  EXPECT_EQ(app::idle_active_session(model).error(), "no active session");
}

TEST_F(RunningState, RetryFindsTheLastUserMessage) {
  model.transcript = {message("u1", "user", {text("earlier")}), message("a1", "assistant", {}),
                      message("u2", "user", {picture()})};
  EXPECT_EQ(app::prepare_retry(model).error(), "nothing to retry") << "earlier text is not tried";

  model.transcript = {message("u1", "user", {text("a"), picture(), text("b")}),
                      message("a1", "assistant", {text("answer")})};
  auto retry = app::prepare_retry(model);
  ASSERT_TRUE(retry);
  // The text parts "a" and "b" are joined by one newline; the picture between them leaves no blank
  // line.
  EXPECT_EQ(retry->text, "a\nb");
  EXPECT_EQ(retry->revert_to, "u1") << "after a normal answer the session rewinds first";
  EXPECT_FALSE(retry->running);

  model.banners["s"] = app::BannerState{};
  EXPECT_EQ(app::prepare_retry(model)->revert_to, std::nullopt) << "after an error banner";
  model.banners.clear();
  run();
  // The banner is gone, so the running turn alone is what removes the rewind. A running session is
  // no refusal: the retry comes back with running set.
  EXPECT_EQ(app::prepare_retry(model)->revert_to, std::nullopt);
  EXPECT_TRUE(app::prepare_retry(model)->running);
  // Dropping a1 leaves u1 last, with no banner and no running turn, so there is no answer to
  // rewind.
  model.transcript.pop_back();
  model.busy_sessions.clear();
  EXPECT_EQ(app::prepare_retry(model)->revert_to, std::nullopt) << "the last message is the user's";
}

TEST_F(RunningState, QueuedMessagesFollowTheMarkWhileTheTurnRuns) {
  struct Case {
    std::vector<app::TranscriptMessage> transcript;
    std::vector<std::string> queued;
  };
  // The first case queues u4 and u5, which follow the mark m3; in the second, the assistant's a5
  // at the end leaves nothing waiting. In the last, m2 stands after m3 in the list but its id
  // sorts before it, and it is not queued.
  const std::vector<Case> cases{
      {{message("m3", "assistant", {text("x")}), message("u4", "user", {text("a")}),
        message("u5", "user", {text("b")})},
       {"u4", "u5"}},
      {{message("m3", "assistant", {}), message("u4", "user", {text("a")}),
        message("a5", "assistant", {})},
       {}},
      // A user message without parts is passed over but does not end the walk.
      {{message("m3", "assistant", {}), message("u4", "user", {text("a")}),
        message("u5", "user", {})},
       {"u4"}},
      {{message("m3", "assistant", {}), message("m2", "user", {text("old")})}, {}},
  };
  model.queue_marks["s"] = "m3";
  for (const Case& c : cases) {
    model.transcript = c.transcript;
    // The previous pass left the session busy, so it is made idle before the empty queue is
    // checked.
    model.busy_sessions.clear();
    EXPECT_TRUE(queued().empty()) << "an idle session has no queue";
    run();
    EXPECT_EQ(queued(), c.queued);
  }
  // The session is still busy here, so it is the missing mark that empties the queue.
  model.queue_marks.clear();
  EXPECT_TRUE(queued().empty());
}

TEST_F(RunningState, LastReply) {
  model.transcript = {message("u1", "user", {text("q")}), message("a1", "assistant", {text("r")})};
  EXPECT_EQ(app::last_reply_id(model), "a1");
  run();
  EXPECT_EQ(app::last_reply_id(model), std::nullopt);
  model.busy_sessions.clear();
  model.transcript.push_back(message("u2", "user", {text("more")}));
  // Once a user message is last, the earlier reply a1 no longer counts, even with the session
  // idle.
  EXPECT_EQ(app::last_reply_id(model), std::nullopt);
}

}  // namespace
