// The transcript under the wheel, in the window: a notch scrolls about three lines, as a desktop
// list does; a prompt of the person's that comes in while they read further up brings its new
// turn into view, where an answer growing meanwhile leaves them where they are.
#include "app/src/core/root.h"
#include "app/tests/support/model_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class WindowTranscriptScroll : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    m.sessions = {app::SessionEntry{.id = "ses_1", .title = "Long", .directory = "/p"}};
    m.active_session_id = "ses_1";
    for (int n = 0; n < 40; ++n) m.transcript.push_back(message(n % 2 ? "assistant" : "user", n));
  }
  static app::TranscriptMessage message(const std::string& role, int n) {
    const std::string k = std::to_string(n);
    return app::TranscriptMessage{
        "msg_" + k, role, {app::TextPart{"Message " + k}}, {"prt_" + k}, 1000.0 + n};
  }
  // The first message row drawn inside the transcript's view, and where its top is: the rows
  // above are measured as they come into view, so the list's own offset is no steady measure.
  std::pair<std::string, float> first_shown() {
    const auto view = w().bounds("transcript");
    for (int n = 0; view && n < 50; ++n) {
      const std::string id = "message-msg_" + std::to_string(n);
      const auto b = w().bounds(id);
      if (b && b->top() >= view->top()) return {id, b->top().f()};
    }
    return {"", 0};
  }
  float top_of(const std::string& id) {
    const auto b = w().bounds(id);
    return b ? b->top().f() : -1e9f;
  }
  float bottom_slack() {
    const auto& s = win_->root().view.transcript_list.state;
    return s.total_height().f() - s.viewport_height().f() - s.scroll_top().f();
  }
  void wheel(float notches) {
    ASSERT_TRUE(w().wheel("transcript", notches));
    redraw();
  }
};

TEST_F(WindowTranscriptScroll, OneWheelNotchScrollsAboutThreeLines) {
  ASSERT_NEAR(bottom_slack(), 0, 1) << "the transcript opens at its end";
  wheel(4);
  const auto [row, before] = first_shown();
  ASSERT_FALSE(row.empty());
  wheel(1);
  const float moved = top_of(row) - before;
  const float line = w().window().line_height().f();
  EXPECT_NEAR(moved, 3 * line, 0.5f) << "the rows move down as the view goes up";
  EXPECT_GT(moved, 50.0f) << "a notch moves more than a line";
  wheel(-1);
  EXPECT_NEAR(top_of(row), before, 0.5f) << "and back the other way";
}

TEST_F(WindowTranscriptScroll, APromptComingInWhileScrolledUpBringsItsTurnIntoView) {
  for (int i = 0; i < 4; ++i) wheel(3);
  const auto [row, read_at] = first_shown();
  ASSERT_FALSE(row.empty());
  ASSERT_GT(bottom_slack(), 200) << "the person reads well above the end";

  // The answer at the end grows: where they read stays.
  model().transcript.push_back(message("assistant", 40));
  redraw();
  EXPECT_NEAR(top_of(row), read_at, 0.5f);

  // They send a prompt: its message and its turn come into view.
  model().transcript.push_back(message("user", 41));
  model().transcript.push_back(message("assistant", 42));
  redraw();
  EXPECT_NEAR(bottom_slack(), 0, 1);
  EXPECT_TRUE(w().bounds("message-msg_41")) << "the prompt is drawn";
}

}  // namespace
