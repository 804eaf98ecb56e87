// The background tasks against the stand-in engine: a turn leaves a real shell running in the
// background, starts a subagent and runs a command that the person moves to the background from
// its step; the composer's pill opens the tasks pane, a shell row fetches its output and its
// stop button ends the process; a subagent row opens the subagent pane with that session's
// transcript, which takes a message and is stopped. Frames of both panes in light and dark.
#include "app/tests/support/tasks_window.h"
#include "app/src/core/root.h"
#include "app/src/core/tasks_state.h"
#include "app/src/model/root_command.h"
#include "app/src/model/step_lookups.h"
#include "app/src/model/task_labels.h"
#include "app/src/model/task_pipelines.h"
#include "app/src/views/subagent/subagent_pane.h"
#include "app/src/views/tasks/task_commands.h"
#include "app/src/views/tasks/tasks_pane.h"
#include "app/src/widgets/text_field/text_field.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

using apptest::TasksWindow;

TEST_F(TasksWindow, BackgroundShellsAreShownMovedAndStopped) {
  start_turn(ui::Appearance::Light);
  redraw();

  // The build's step moves it to the background; the turn then goes on and ends.
  const app::TaskEntry build = *shell_of("i=0; while [ $i -lt 300 ]");
  auto& root = win_->root();
  std::string key;
  for (const auto& m : model().transcript)
    for (std::size_t i = 0; i < m.part_ids.size(); ++i)
      if (m.part_ids[i] == build.part_id) key = app::step_key(m.id, i);
  ASSERT_FALSE(key.empty());
  for (int g = 0; g < 4; ++g)
    root.view.expanded_steps[key.substr(0, key.find(':')) + ":g" + std::to_string(g)] = true;
  root.view.expanded_steps[key] = true;
  redraw();
  ASSERT_TRUE(w().click("background-" + key));
  ASSERT_TRUE(win_->pump_until([&] {
    const app::TaskEntry* b = shell_of("i=0; while [ $i -lt 300 ]");
    return b && b->background && std::ranges::none_of(model().sessions, [&](const auto& s) {
             return s.running && s.id == *model().active_session_id;
           });
  }));
  redraw();

  // The pill counts the two background commands and opens the pane.
  ASSERT_TRUE(w().bounds("background-pill"));
  ASSERT_TRUE(w().click("background-pill"));
  redraw();
  EXPECT_EQ(model().panes.right, "tasks");
  ASSERT_TRUE(w().bounds("tasks-pane-body"));

  // The build's row opens on its newest line, and follows the lines that come after it.
  const std::string moved = shell_of("i=0; while [ $i -lt 300 ]")->id;
  ASSERT_TRUE(w().click("task-" + std::to_string(row_of(moved))));
  const auto extent = [&] {
    redraw();
    const auto& scrolls = root.view.tasks_pane.entity->read(w().app()).output_scroll;
    const auto it = scrolls.find(moved);
    return it == scrolls.end() ? 0.f : it->second.handle.max_offset().height.f();
  };
  ASSERT_TRUE(win_->pump_until([&] { return extent() > 0; }));
  const float first = extent();
  ASSERT_TRUE(win_->pump_until([&] { return extent() > first + 100; }));
  const ui::ScrollHandle& build_scroll =
      root.view.tasks_pane.entity->read(w().app()).output_scroll.at(moved).handle;
  EXPECT_NEAR(build_scroll.offset().y.f(), -build_scroll.max_offset().height.f(), 0.5f);

  // The server's row opens and its output comes from the engine.
  const app::TaskEntry server = *shell_of("printf 'serving");
  ASSERT_NE(server.pid, std::nullopt);
  const std::string row = std::to_string(row_of(server.id));
  ASSERT_TRUE(w().click("task-" + row));
  redraw();
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    const auto& cache = root.task_panes->outputs.cache;
    auto it = cache.find(server.id);
    return it != cache.end() && it->second.text.find("serving the project folder") == 0;
  }));
  EXPECT_TRUE(w().bounds("task-out-" + row));
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/tasks-window-light.png"));

  // Its stop button ends the process; the engine then reports the end.
  ASSERT_TRUE(w().click("task-stop-" + row));
  ASSERT_TRUE(win_->pump_until([&] {
    const app::TaskEntry* s = shell_of("printf 'serving");
    return s && s->status != app::TaskStatus::Running;
  }));
  EXPECT_NE(::kill(static_cast<pid_t>(*server.pid), 0), 0) << "the process is gone";
  redraw();
  EXPECT_TRUE(w().bounds("tasks-finished"));
  // The engine tells of a killed process; the person stopped it, so it did not fail.
  auto [still_running, finished] = app::split_tasks_by_status(model().tasks);
  EXPECT_EQ(app::failed_task_count(finished, root.task_panes->stopped), 0u);
  const app::TaskEntry& ended = *shell_of("printf 'serving");
  EXPECT_TRUE(
      app::task_time_label(ended, app::tasks_now_ms(), root.task_panes->stopped.contains(ended.id))
          .starts_with("stopped · "));
}

TEST_F(TasksWindow, ASubagentOpensInThePaneTakesAMessageAndStops) {
  start_turn(ui::Appearance::Light);
  const app::TaskEntry sub = *subagent();
  EXPECT_EQ(sub.title, "Check the build scripts (@explore subagent)");
  run(app::command::ShowSidePane{"tasks"});
  ASSERT_TRUE(w().click("task-" + std::to_string(row_of(sub.id))));
  redraw();
  EXPECT_EQ(model().split.session_id, sub.id);
  EXPECT_TRUE(model().split.docked);
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    return model().split.transcript.size() >= 2 && w().bounds("subagent-brief") &&
           w().bounds("subagent-stop");
  }));
  EXPECT_TRUE(w().bounds("subagent-composer"));
  EXPECT_TRUE(w().bounds("subagent-spinner"));
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/subagent-light.png"));

  // Stopped from its pane, the subagent's session ends its turn.
  ASSERT_TRUE(w().click("subagent-stop"));
  ASSERT_TRUE(win_->pump_until([&] {
    return std::ranges::any_of(model().sessions,
                               [&](const auto& s) { return s.id == sub.id && !s.running; });
  }));
  redraw();
  EXPECT_FALSE(w().bounds("subagent-stop"));

  // A message starts another turn of the subagent's session.
  ASSERT_TRUE(w().click("subagent-composer"));
  w().type_text("Now list the tests too");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] {
    for (const auto& m : model().split.transcript)
      for (const auto& p : m.parts)
        if (const auto* t = std::get_if<app::TextPart>(&p);
            t && t->text == "Now list the tests too")
          return true;
    return false;
  }));
  const auto& field = win_->root().view.subagent_pane.entity->read(w().app()).field;
  ASSERT_TRUE(field);
  EXPECT_EQ(app::text_field_text(field->field, w().app()), "");

  // Back returns to the list; the close button hides the pane.
  ASSERT_TRUE(w().click("subagent-back"));
  redraw();
  EXPECT_FALSE(model().split.session_id.has_value());
  EXPECT_TRUE(w().bounds("tasks-pane-body"));
  ASSERT_TRUE(w().click("tasks-pane-close"));
  redraw();
  EXPECT_EQ(model().panes.right, "none");
}

TEST_F(TasksWindow, BothPanesInDark) {
  start_turn(ui::Appearance::Dark);
  run(app::command::ShowBackgroundTask{shell_of("printf 'serving")->id});
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    return !win_->root().task_panes->outputs.cache.empty();
  }));
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/tasks-window-dark.png"));
  run(app::command::ShowSessionInTasksPane{subagent()->id});
  ASSERT_TRUE(win_->pump_until([&] {
    redraw();
    return w().bounds("subagent-brief").has_value();
  }));
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/subagent-dark.png"));

  // Showing a task closes the subagent first.
  run(app::command::ShowBackgroundTask{shell_of("printf 'serving")->id});
  EXPECT_FALSE(model().split.docked);
  EXPECT_TRUE(w().bounds("tasks-pane-body"));
}

}  // namespace
