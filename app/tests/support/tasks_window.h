#pragma once
// The window on the stand-in engine with a session whose turn left its background tasks
// running: a shell serving the project folder, a subagent in a child session that stays at
// work until it is stopped, and a build still in the foreground. Driven by element id.
#include "app/src/core/root.h"
#include "app/src/model/root_command.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace apptest {

using namespace std::chrono_literals;

class TasksWindow : public StandinSessionWindow {
 protected:
  bool listed(const std::string& id) {
    return std::ranges::any_of(model().sessions,
                               [&](const app::SessionEntry& e) { return e.id == id; });
  }
  const app::TaskEntry* task(const std::function<bool(const app::TaskEntry&)>& which) {
    auto found = std::ranges::find_if(model().tasks, which);
    return found == model().tasks.end() ? nullptr : &*found;
  }
  const app::TaskEntry* shell_of(const std::string& command_start) {
    return task([&](const app::TaskEntry& t) {
      return t.kind == app::TaskKind::Shell && t.title.starts_with(command_start);
    });
  }
  const app::TaskEntry* subagent() {
    return task([](const app::TaskEntry& t) { return t.kind == app::TaskKind::Subagent; });
  }
  // The index of the row the pane gives a task: the running ones in list order.
  std::size_t row_of(const std::string& id) {
    std::size_t i = 0;
    for (const app::TaskEntry& t : model().tasks)
      if (t.status == app::TaskStatus::Running) {
        if (t.id == id) return i;
        ++i;
      }
    return 999;
  }
  // A session whose turn left its tasks running, the build still in the foreground.
  std::string start_turn(ui::Appearance appearance) {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    show_session(id, appearance);
    EXPECT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id,
                                  "Start the tasks:background work"),
              204);
    EXPECT_TRUE(win_->pump_until([&] {
      const app::TaskEntry* build = shell_of("i=0; while [ $i -lt 300 ]");
      return shell_of("printf 'serving") && subagent() &&
             subagent()->status == app::TaskStatus::Running && build && !build->background &&
             model().background_support.value_or(false);
    })) << model().tasks.size();
    return id;
  }
};

}  // namespace apptest
