// The subagent pane against the stand-in engine: a turn starts a subagent in a child session,
// and its row in the tasks pane opens the pane. Its brief is markdown, cut short until it is
// opened; its messages are drawn as the transcript draws them, under a pulse while it works; its
// stop button ends it, and a message written in its field starts another turn that it answers.
// Frames in light and dark.
#include "app/src/core/root.h"
#include "app/src/core/tasks_state.h"
#include "app/src/model/root_command.h"
#include "app/src/views/subagent/subagent_pane.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/tasks_window.h"
#include "json/src/reader.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

class SubagentWindow : public apptest::TasksWindow {
 protected:
  // The element id of the first paragraph of the subagent's answer that holds `words`.
  std::optional<std::string> answer_row(const std::string& words) {
    for (const app::TranscriptMessage& m : model().split.transcript) {
      if (m.role != "assistant") continue;
      for (std::size_t p = 0; p < m.parts.size(); ++p)
        if (const auto* t = std::get_if<app::TextPart>(&m.parts[p]);
            t && t->text.find(words) != std::string::npos)
          return "sub-" + m.id + ":" + std::to_string(p) + "-text-1";
    }
    return std::nullopt;
  }
  // Draws until the subagent's answer holding `words` is in the pane; its row's id.
  std::string until_answered(const std::string& words) {
    std::string id;
    EXPECT_TRUE(win_->pump_until([&] {
      redraw();
      auto row = answer_row(words);
      if (row && w().bounds(*row)) id = *row;
      return !id.empty();
    })) << words;
    return id;
  }
  bool subagent_running(const std::string& id) {
    return std::ranges::any_of(model().sessions,
                               [&](const auto& s) { return s.id == id && s.running; });
  }
  // A subagent of session `parent` that has written nothing; its id.
  std::string quiet_subagent(const std::string& parent) {
    auto made = json::parse(
        call("POST", "/session", R"({"parentID":")" + parent + R"(","title":"Quiet helper"})")
            .body);
    EXPECT_TRUE(made && made->find("id"));
    return made && made->find("id") ? made->find("id")->as_string() : "";
  }
};

TEST_F(SubagentWindow, TheSubagentIsFollowedStoppedAndMessaged) {
  start_turn(ui::Appearance::Light);
  const app::TaskEntry sub = *subagent();
  run(app::command::ShowSidePane{"tasks"});
  ASSERT_TRUE(w().click("task-" + std::to_string(row_of(sub.id))));
  redraw();
  ASSERT_EQ(model().split.session_id, sub.id);

  // The answer comes in under the brief, the subagent's call drawn as a step.
  const std::string answer = until_answered("This is the scripted answer");
  EXPECT_TRUE(w().bounds("subagent-brief-text-1")) << "the brief is markdown";
  bool step = false;
  for (const app::TranscriptMessage& m : model().split.transcript)
    for (std::size_t p = 0; p < m.parts.size(); ++p)
      if (std::holds_alternative<app::ToolPart>(m.parts[p]))
        step = step || w().bounds("tool-" + m.id + ":" + std::to_string(p)).has_value();
  EXPECT_TRUE(step) << "the list call is a step row";
  EXPECT_TRUE(w().bounds("subagent-spinner")) << "it works on";

  // The brief is long: it opens whole, once scrolled back to it from the newest message.
  ASSERT_TRUE(w().scroll("subagent-body", ui::Point{ui::px(0), ui::px(100000)}));
  redraw();
  const float cut = w().bounds("subagent-brief")->size.height.value;
  ASSERT_TRUE(w().click("subagent-brief-more"));
  redraw();
  EXPECT_GT(w().bounds("subagent-brief")->size.height.value, cut);
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/subagent-window-light.png"));

  // Its stop button ends its turn; the pulse goes with it.
  ASSERT_TRUE(w().click("subagent-stop"));
  ASSERT_TRUE(win_->pump_until([&] { return !subagent_running(sub.id); }));
  redraw();
  EXPECT_FALSE(w().bounds("subagent-spinner"));

  // A message goes to it through the field, which empties, and the subagent answers it.
  ASSERT_TRUE(w().click("subagent-composer"));
  w().type_text("Now list the tests too");
  w().keystrokes("enter");
  redraw();
  const auto& field = win_->root().view.subagent_pane.entity->read(w().app()).field;
  ASSERT_TRUE(field);
  EXPECT_EQ(app::text_field_text(field->field, w().app()), "");
  until_answered("Now list the tests too");
  EXPECT_FALSE(win_->root().view.notice) << "nothing went wrong";
}

TEST_F(SubagentWindow, AFinishedSubagentShowsItsTurnAndOneWithoutMessagesSaysSo) {
  const std::string id =
      qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  show_session(id);
  ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id,
                                "Show me the tools"),
            204);
  ASSERT_TRUE(win_->pump_until(
      [&] { return subagent() && !subagent_running(subagent()->id) && !subagent_running(id); }));
  // The finished subagent's row, behind the Finished toggle, opens its pane on its turn.
  const auto finished_row = [&](const std::string& task) {
    std::vector<std::string> finished;
    std::size_t running = 0;
    for (const app::TaskEntry& t : model().tasks)
      if (t.status == app::TaskStatus::Running)
        ++running;
      else
        finished.push_back(t.id);
    const auto at = std::ranges::find(finished, task);
    return "task-" + std::to_string(running + (finished.end() - at - 1));
  };
  run(app::command::ShowSidePane{"tasks"});
  ASSERT_TRUE(w().click("tasks-finished"));
  redraw();
  ASSERT_TRUE(w().click(finished_row(subagent()->id)));
  until_answered("This is the scripted answer");
  EXPECT_TRUE(w().bounds("subagent-brief"));
  EXPECT_FALSE(w().bounds("subagent-loading"));

  // A subagent the engine holds no message of says so, rather than loading for good.
  ASSERT_TRUE(w().click("subagent-back"));
  redraw();
  const std::string quiet = quiet_subagent(id);
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    return task([&](const app::TaskEntry& t) { return t.id == quiet; }) &&
           w().bounds(finished_row(quiet));
  }));
  ASSERT_TRUE(w().click(finished_row(quiet)));
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    return w().bounds("subagent-empty").has_value();
  }));
  EXPECT_FALSE(w().bounds("subagent-loading"));
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/subagent-empty-light.png"));
}

TEST_F(SubagentWindow, ThePaneInDark) {
  const std::string id = start_turn(ui::Appearance::Dark);
  run(app::command::ShowSessionInTasksPane{subagent()->id});
  until_answered("This is the scripted answer");
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/subagent-window-dark.png"));

  const std::string quiet = quiet_subagent(id);
  ASSERT_TRUE(win_->pump_until(
      [&] { return task([&](const app::TaskEntry& t) { return t.id == quiet; }) != nullptr; }));
  run(app::command::ShowSessionInTasksPane{quiet});
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    return w().bounds("subagent-empty").has_value();
  }));
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/subagent-empty-dark.png"));
}

}  // namespace
