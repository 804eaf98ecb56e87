// What the person stopped reads as stopped, against the stand-in engine and driven by element id:
// an answer whose turn was stopped carries its mark, also when the transcript is read again in a
// new window; a step whose permission was denied, and one its turn's stop cut off, read
// "Stopped" and do not look failed. Frames of the stopped answer in light and dark.
#include "app/src/core/root.h"
#include "app/src/model/root_command.h"
#include "app/src/model/tool_call.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "app/src/views/conversation/steps/step_row.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class ConversationStopped : public apptest::StandinSessionWindow {
 protected:
  void prompt(const std::string& id, const std::string& text) {
    ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id, text),
              204);
  }
  // The last tool step of the transcript, as the steps read it.
  std::optional<app::ToolCall> last_step() {
    for (auto m = model().transcript.rbegin(); m != model().transcript.rend(); ++m)
      for (auto p = m->parts.rbegin(); p != m->parts.rend(); ++p)
        if (auto call = app::effective_tool_call(*p)) return call;
    return std::nullopt;
  }
  // The mark the last step shows, and whether its row looks failed.
  std::pair<std::string, bool> last_step_look() {
    auto call = last_step();
    if (!call) return {"<no step>", false};
    const auto mark = app::status_mark(*call, model().denied_calls);
    const app::StepRowState row = app::step_row_state(win_->root().view, model(), "k", *call);
    return {mark ? mark->text : "", row.failed_look};
  }
  std::string last_answer_id() {
    for (auto m = model().transcript.rbegin(); m != model().transcript.rend(); ++m)
      if (m->role == "assistant") return m->id;
    return "";
  }
};

TEST_F(ConversationStopped, AStoppedAnswerIsMarkedAndKeepsItsMarkWhenReadAgain) {
  const std::string id =
      qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  show_session(id);
  prompt(id, "ticks:1500");
  ASSERT_TRUE(win_->pump_until([&] { return running(id) && model().transcript.size() >= 2; }));
  redraw();
  EXPECT_FALSE(w().bounds("stopped-" + last_answer_id())) << "a running answer has no mark";
  ASSERT_TRUE(w().click("stop"));
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    return !running(id) && w().bounds("stopped-" + last_answer_id()).has_value();
  }));
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/stopped-answer-light.png"));

  // Another window reads the session from the engine: the answer is still marked.
  win_.reset();
  show_session(id, ui::Appearance::Dark);
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    const std::string answer = last_answer_id();
    return !answer.empty() && w().bounds("stopped-" + answer).has_value();
  }));
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/stopped-answer-dark.png"));
}

TEST_F(ConversationStopped, ADeniedStepAndOneItsTurnsStopCutOffReadStoppedNotFailed) {
  const std::string id =
      qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  show_session(id);

  // Denied from its card.
  prompt(id, "May I? permission");
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    return w().bounds("permission-deny").has_value();
  }));
  ASSERT_TRUE(w().click("permission-deny"));
  ASSERT_TRUE(win_->pump_until([&] {
    auto call = last_step();
    return !running(id) && call && call->status == "error";
  }));
  EXPECT_EQ(last_step_look(), std::pair(std::string("Stopped"), false));

  // Cut off while it waits for its permission: the stop ends the step.
  prompt(id, "Again? permission");
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    return w().bounds("permission-deny").has_value();
  }));
  run(app::command::Stop{});
  ASSERT_TRUE(win_->pump_until([&] {
    auto call = last_step();
    return !running(id) && call && call->status == "error";
  }));
  EXPECT_EQ(last_step_look(), std::pair(std::string("Stopped"), false));
}

}  // namespace
