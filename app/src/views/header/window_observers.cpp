#include "app/src/views/header/window_observers.h"

#include "app/src/core/root.h"
#include "app/src/dictation/dictation_commands.h"
#include "app/src/model/collect_settings.h"
#include "app/src/settings/theme.h"
#include "app/src/views/schedules/schedule_commands.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

void observe_window_appearance(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  root.view.window_appearance = appearance_of(window.appearance());
  root.view.appearance_observer = window.observe_appearance([weak = cx.weak_entity()](
                                                                ui::Window& w, ui::App& app) {
    (void)weak.update(app, [&](Root& r, ui::Context<Root>& cx) { on_window_appearance(r, w, cx); });
  });
}

void on_window_appearance(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  root.view.window_appearance = appearance_of(window.appearance());
  // The settings in force now, not those the window opened with.
  apply_theme(cx.app(), collect_settings_file(root.model).settings, root.view.window_appearance);
}

bool tick_every_second(Root& root, ui::Context<Root>& cx) {
  run_due_schedules(root, schedules_now(root, cx.app()), cx);
  const AppModel& m = root.model;
  const bool tasks_run = m.panes.right == "tasks" &&
                         std::any_of(m.tasks.begin(), m.tasks.end(), [](const TaskEntry& t) {
                           return t.status == TaskStatus::Running;
                         });
  if (pick_up_recording_notice(root)) refresh_state(root);
  if (!tasks_run && !m.dictation.active) return false;
  cx.notify();
  return true;
}

void start_ticker(Root& root, ui::Context<Root>& cx) {
  root.view.ticker = cx.repeat(kTickInterval, [](Root& r, ui::Context<Root>& cx) {
    (void)tick_every_second(r, cx);
    return std::optional<ui::Duration>(kTickInterval);
  });
}

}  // namespace app
