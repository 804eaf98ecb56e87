// The agent's todo list in the window against the stand-in engine: a turn that keeps one shows
// each version of it in its answer where it was written, while it runs and once it is over.
// Frames in light and dark.
#include "app/src/core/root.h"
#include "app/src/model/root_command.h"
#include "app/src/model/step_lookups.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ConversationTodoWindow : public apptest::StandinSessionWindow {
 protected:
  // The element ids of the todo cards the transcript holds, in its order.
  std::vector<std::string> todo_cards() {
    std::vector<std::string> ids;
    for (const app::TranscriptMessage& m : model().transcript)
      for (std::size_t p = 0; p < m.parts.size(); ++p)
        if (const auto* tool = std::get_if<app::ToolPart>(&m.parts[p]);
            tool && tool->tool == "todowrite")
          ids.push_back("todo-" + app::step_key(m.id, p));
    return ids;
  }
  std::size_t cards_shown() {
    const auto ids = todo_cards();
    return static_cast<std::size_t>(std::ranges::count_if(
        ids, [&](const std::string& id) { return w().bounds(id).has_value(); }));
  }
};

TEST_F(ConversationTodoWindow, ATurnsTodoListShowsWhileItRunsAndAfter) {
  for (auto [appearance, name] : {std::pair{ui::Appearance::Light, "todo-window-light.png"},
                                  std::pair{ui::Appearance::Dark, "todo-window-dark.png"}}) {
    win_.reset();
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    show_session(id, appearance);
    // The question holds the turn while its first list stands in the answer.
    ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id,
                                  "Keep a todo list, and ask me a question"),
              204);
    ASSERT_TRUE(win_->pump_until([&] {
      redraw();
      return w().bounds("question-dismiss").has_value();
    }));
    EXPECT_TRUE(running(id));
    EXPECT_EQ(cards_shown(), 1u) << "a list shows while the turn runs";
    ASSERT_TRUE(w().click("question-dismiss"));
    ASSERT_TRUE(win_->pump_until([&] {
      redraw();
      return !running(id) && todo_cards().size() == 4;
    }));
    redraw();
    EXPECT_TRUE(w().bounds(todo_cards().back())) << "the last version shows once it is over";
    EXPECT_EQ(model().todos.size(), 3u) << "the session's list as it now stands";
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
  }
}

}  // namespace
