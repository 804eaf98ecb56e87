// The transcript keeps its rows across frames: a frame that renders none of them anew still draws
// what a row made in it would, such as the time under an answer as the clock reads it now.
#include "app/src/core/root.h"
#include "app/tests/support/model_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

using app::TranscriptMessage;
namespace part = quelvarine::transcript;

constexpr double kMinute = 60'000;

class WindowKeptRows : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    m.sessions = {app::SessionEntry{
        .id = "ses_1", .title = "Tidy the parser", .directory = project_.string()}};
    m.active_session_id = "ses_1";
    const double now = window_now();
    m.transcript = {
        TranscriptMessage{"msg_1", "user", {part::TextPart{"Fix it"}}, {"prt_1"}, now - kMinute},
        TranscriptMessage{"msg_2",
                          "assistant",
                          {part::TextPart{"Done: it reads to the end now."}},
                          {"prt_2"},
                          now},
    };
  }
  // The answer's label turns from "Just now" to "1m ago" a moment from now on the window's clock.
  void label_turns_soon() {
    turns_at_ = window_now() + 1500;
    model().transcript.back().time = turns_at_ - kMinute;
    redraw();
  }
  // The width of the text painted on the line of the element, right of it.
  std::optional<float> label_width_right_of(const std::string& id) {
    const auto b = w().bounds(id);
    if (!b) return std::nullopt;
    for (const ui::headless::PaintOp& op : w().painted()) {
      const ui::Point c = op.bounds.center();
      if (op.kind == ui::headless::PaintOp::Text && c.x > b->right() && c.y > b->top() &&
          c.y < b->bottom())
        return op.bounds.size.width.f();
    }
    return std::nullopt;
  }

  double turns_at_ = 0;
};

TEST_F(WindowKeptRows, AKeptAnswerShowsItsTimeAsTheClockReadsItNow) {
  label_turns_soon();
  const std::optional<float> just_now = label_width_right_of("retry-message-msg_2");
  ASSERT_TRUE(just_now);
  ASSERT_LT(window_now(), turns_at_);
  win_->test_app().advance_clock(std::chrono::milliseconds(1600));
  ASSERT_GT(window_now(), turns_at_);
  // A frame in which nothing the rows show was said to change.
  w().window().refresh_positions();
  win_->draw();
  const std::optional<float> a_minute_ago = label_width_right_of("retry-message-msg_2");
  ASSERT_TRUE(a_minute_ago);
  EXPECT_LT(*a_minute_ago, *just_now) << "still \"Just now\"";
}

}  // namespace
