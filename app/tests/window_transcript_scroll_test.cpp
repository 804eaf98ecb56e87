// The transcript under the wheel and the keys, in the window: a notch scrolls about three lines,
// as a desktop list does; a prompt of the person's that comes in while they read further up
// brings its new turn into view, where an answer growing meanwhile leaves them where they are;
// the page keys and Ctrl+Home and Ctrl+End move it, and Tab reaches what they moved to.
#include "app/src/core/root.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/model_window.h"
#include "app/tests/support/typed_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
  // The keys, then the frame that shows where they moved the focus.
  void press(std::string_view keys) {
    w().keystrokes(keys);
    redraw();
    redraw();
  }
  std::string focused() { return model().focus.id.value_or(""); }
  // Each character as the key that types it.
  void type_keys(std::string_view text) {
    w().keystrokes(apptest::keys_typing(text));
    redraw();
  }
  std::size_t text_field_head() {
    return win_->root().view.composer.field->read(win_->test_app().app()).head();
  }
  void tab_to(const std::string& control) {
    for (int i = 0; i < 80 && focused() != control; ++i) press("tab");
    ASSERT_EQ(focused(), control);
  }
  // The control's element lies whole in the transcript's view.
  bool in_view(const std::string& id) {
    const auto view = w().bounds("transcript");
    const auto b = w().bounds(id);
    return view && b && b->top() >= view->top() && b->bottom() <= view->bottom();
  }
  // The message a control of the transcript belongs to ("copy-message-msg_7" is 7's).
  static int message_of(const std::string& control) {
    const std::size_t at = control.rfind("msg_");
    return at == std::string::npos ? -1 : std::stoi(control.substr(at + 4));
  }
};

// PageUp and PageDown (with Shift from the composer too) move the transcript by its height less
// two lines; Ctrl+Home and Ctrl+End go to either end from the transcript or a control in it, and
// at the end the newest output is followed again. In the composer Ctrl+Home stays the field's.
TEST_F(WindowTranscriptScroll, ThePageKeysAndCtrlHomeAndEndMoveTheTranscript) {
  ASSERT_TRUE(w().click("composer"));
  redraw();
  const auto& list = win_->root().view.transcript_list.state;
  const float page = list.viewport_height().f() - 2 * w().window().line_height().f();
  // Where the message first in view lies before and after a key, whether still in view or not.
  auto moved_by = [&](const char* keys) {
    const auto [row, before] = first_shown();
    EXPECT_FALSE(row.empty());
    const std::size_t index = static_cast<std::size_t>(message_of(row));
    const float top = list.bounds_for_item(index).value_or(ui::Bounds{}).top().f();
    press(keys);
    const auto after = list.bounds_for_item(index);
    EXPECT_TRUE(after) << keys;
    return after ? after->top().f() - top : 0.0f;
  };
  for (const char* keys : {"pageup", "shift-pageup"}) {
    EXPECT_NEAR(moved_by(keys), page, 1) << keys << ": the rows move down as the view goes up";
    EXPECT_EQ(focused(), "composer");
  }
  EXPECT_NEAR(moved_by("shift-pagedown"), -page, 1);
  press("pagedown");
  press("pagedown");
  EXPECT_NEAR(bottom_slack(), 0, 1) << "a page down stops at the end";

  tab_to("transcript");
  press("ctrl-home");
  EXPECT_TRUE(in_view("message-msg_0")) << "the first message shows";
  EXPECT_NEAR(list.scroll_top().f(), 0, 1);
  press("ctrl-end");
  EXPECT_NEAR(bottom_slack(), 0, 1);
  model().transcript.push_back(message("assistant", 40));
  redraw();
  EXPECT_NEAR(bottom_slack(), 0, 1) << "the end follows what comes in";
  EXPECT_TRUE(in_view("message-msg_40"));

  // From a control in the transcript, the same.
  tab_to("copy-message-msg_40");
  press("ctrl-home");
  EXPECT_TRUE(in_view("message-msg_0"));

  ASSERT_TRUE(w().click("composer"));
  type_keys("abc");
  press("ctrl-home");
  EXPECT_TRUE(in_view("message-msg_0")) << "the transcript stays";
  EXPECT_EQ(text_field_head(), 0u) << "the caret went to the start of the field";
}

// Tab reaches what the person scrolled to and reads it top down: from the transcript itself the
// first control in view, then its message's others, then the next message's; Shift+Tab from the
// last message walks the transcript back up, each control it reaches shown whole.
TEST_F(WindowTranscriptScroll, TabReachesWhatWasScrolledToAndWalksTheTranscriptTopDown) {
  tab_to("transcript");
  press("ctrl-home");
  press("tab");
  EXPECT_EQ(focused(), "copy-message-msg_0") << "the first control in view";
  std::vector<int> messages;
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(in_view(focused())) << focused();
    messages.push_back(message_of(focused()));
    press("tab");
  }
  EXPECT_TRUE(std::ranges::is_sorted(messages)) << "top down";
  EXPECT_GT(messages.back(), 3) << "on past the first screenful";

  press("ctrl-end");
  tab_to("retry-message-msg_39");
  messages.clear();
  for (int i = 0; i < 40; ++i) {
    press("shift-tab");
    if (focused() == "transcript") break;
    EXPECT_TRUE(in_view(focused())) << focused();
    messages.push_back(message_of(focused()));
  }
  EXPECT_TRUE(std::ranges::is_sorted(messages, std::greater<>())) << "bottom up, going back";
  EXPECT_LT(messages.back(), 30) << "up past the screenful at the end";
}

TEST_F(WindowTranscriptScroll, TheShortcutsOverlayListsTheTranscriptsKeys) {
  press("ctrl-/");
  for (const char* row : {"shortcut-scroll_page_up", "shortcut-scroll_page_down",
                          "shortcut-scroll_to_start", "shortcut-scroll_to_end"})
    EXPECT_TRUE(shown(row)) << row;
}

// Nothing in the shortcuts list takes the keyboard, so the keys move it: End shows its last rows,
// Home its first, a page or an arrow moves it down and back; the transcript under it stays.
TEST_F(WindowTranscriptScroll, TheShortcutsListIsReadWithTheKeys) {
  press("ctrl-/");
  auto in_list = [&](const std::string& row) {
    const auto list = w().bounds("shortcuts-items");
    const auto b = w().bounds(row);
    return list && b && b->top() >= list->top() && b->bottom() <= list->bottom();
  };
  auto row_top = [&](const std::string& row) { return w().bounds(row)->top().f(); };
  const std::string first = "shortcut-new_session", last = "shortcut-activate",
                    scroll_row = "shortcut-scroll_to_end";
  ASSERT_TRUE(in_list(first));
  ASSERT_FALSE(in_list(last)) << "the list is taller than its box";
  const float transcript_at = win_->root().view.transcript_list.state.scroll_top().f();

  press("end");
  EXPECT_TRUE(in_list(last));
  EXPECT_FALSE(in_list(first));
  press("home");
  EXPECT_TRUE(in_list(first));
  for (const char* keys : {"pagedown", "down"}) {
    SCOPED_TRACE(keys);
    const float before = row_top(first);
    press(keys);
    EXPECT_LT(row_top(first), before) << "the rows go up as the list goes down";
  }
  press("up");
  press("pageup");
  EXPECT_TRUE(in_list(first));
  for (int i = 0; i < 20 && !in_list(scroll_row); ++i) press("pagedown");
  EXPECT_TRUE(in_list(scroll_row)) << "the transcript's own keys are read";
  EXPECT_EQ(win_->root().view.transcript_list.state.scroll_top().f(), transcript_at);
  EXPECT_TRUE(shown("shortcuts")) << "the keys closed nothing";
}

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
