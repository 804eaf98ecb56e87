#include "app/src/views/header/window_observers.h"

#include "app/src/core/root.h"
#include "app/src/settings/theme.h"
#include "app/src/views/composer/dictation_commands.h"
#include "app/src/views/schedules/schedule_commands.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_map>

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
  apply_theme(cx.app(), root.model.settings, root.view.window_appearance);
}

namespace {

// Whether something on screen changes by itself: a running task in the tasks pane, dictation.
bool changes_each_second(const Root& root) {
  const AppModel& m = root.model;
  const bool tasks_run = m.panes.right == "tasks" &&
                         std::any_of(m.tasks.begin(), m.tasks.end(), [](const TaskEntry& t) {
                           return t.status == TaskStatus::Running;
                         });
  return tasks_run || m.dictation.active;
}

// The wait until the first time label the frame showed ("5m ago") may read otherwise, at least
// kTimeLabelTick and at most a day; none while none is shown.
std::optional<ui::Duration> time_label_wait(const Root& root, const ui::App& app) {
  const std::optional<double>& change = root.view.time_labels->next_change;
  if (!change) return std::nullopt;
  constexpr double kLongest = 24 * 60 * 60 * 1000.0;
  double wait = *change - now_unix_millis(root.clock, app.now());
  const double shortest = std::chrono::duration<double, std::milli>(kTimeLabelTick).count();
  if (!(wait >= shortest)) wait = shortest;
  wait = std::min(wait, kLongest);
  return std::chrono::duration_cast<ui::Duration>(std::chrono::duration<double, std::milli>(wait));
}

// A time label the frame showed reads otherwise by now.
bool time_label_changed(const Root& root, const ui::App& app) {
  const std::optional<double>& change = root.view.time_labels->next_change;
  return change && *change <= now_unix_millis(root.clock, app.now());
}

// The wait until the next schedule is due, at least kTickInterval and at most kRestingTick; none
// while no schedule will run.
std::optional<ui::Duration> schedule_wait(const Root& root, const ui::App& app) {
  const std::int64_t now = schedules_now(root, app);
  std::optional<std::int64_t> wait;
  for (const Schedule& s : root.model.schedules)
    if (s.next_run) wait = std::min(wait.value_or(kRestingTick.count()), *s.next_run - now);
  if (!wait) return std::nullopt;
  return std::chrono::seconds(std::max<std::int64_t>(*wait, kTickInterval.count()));
}

// The wait for the next tick from now; none while no schedule will run, no time label is shown
// and nothing on screen changes by itself, as then a tick has nothing to do.
std::optional<ui::Duration> next_tick(const Root& root, ui::App& app) {
  if (changes_each_second(root)) return kTickInterval;
  std::optional<ui::Duration> wait = time_label_wait(root, app);
  if (const std::optional<ui::Duration> schedule = schedule_wait(root, app))
    wait = std::min(wait.value_or(*schedule), *schedule);
  return wait;
}

// The due of a ticker that waits for a command or a message to give it work.
constexpr ui::Instant kNoTickDue{ui::Duration::max()};

// When each window's ticker looks in next, by the address of the ticker's slot in its root (UI
// thread only). Written from the ticker's own calls, which come once the root has its place.
std::unordered_map<const void*, ui::Instant>& ticker_dues() {
  static std::unordered_map<const void*, ui::Instant> dues;
  return dues;
}

void arm_ticker(Root& root, ui::Context<Root>& cx, ui::Duration first) {
  root.view.ticker = cx.repeat(first, [](Root& r, ui::Context<Root>& cx) {
    (void)tick_every_second(r, cx);
    const std::optional<ui::Duration> next = next_tick(r, cx.app());
    ticker_dues().insert_or_assign(&r.view.ticker, next ? cx.app().now() + *next : kNoTickDue);
    return next;
  });
}

}  // namespace

bool tick_every_second(Root& root, ui::Context<Root>& cx) {
  run_due_schedules(root, schedules_now(root, cx.app()), cx);
  if (pick_up_recording_notice(root)) refresh_state(root);
  if (!changes_each_second(root) && !time_label_changed(root, cx.app())) return false;
  cx.notify();
  return true;
}

void start_ticker(Root& root, ui::Context<Root>& cx) { arm_ticker(root, cx, kTickInterval); }

void keep_ticker_pace(Root& root, ui::Context<Root>& cx) {
  // Until its first call the ticker keeps its first, one-second pace.
  const auto due = ticker_dues().find(&root.view.ticker);
  if (!root.view.ticker || due == ticker_dues().end()) return;
  const std::optional<ui::Duration> wanted = next_tick(root, cx.app());
  if (!wanted || cx.app().now() + *wanted >= due->second) return;
  ticker_dues().erase(due);
  arm_ticker(root, cx, *wanted);
}

}  // namespace app
