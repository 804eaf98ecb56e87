/*
 * Connects the scheduled prompts to the root, the window and the sessions. Commands and the
 * per-second tick build a short-lived SchedulesFrame over the root's own data and hand it to the
 * feature's functions, which change the list and save it. The overlay never touches the list: it
 * emits events, on_schedules_event turns them into commands, and hand_schedules_view copies the
 * resulting list and error back for drawing. A due schedule takes two steps, first a new session,
 * then its prompt once message::SchedulePrompt arrives.
 */
#include "app/src/views/schedules/schedule_commands.h"

#include "app/src/core/notices.h"
#include "app/src/core/overlays_state.h"
#include "app/src/core/prompt_send.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/save_state.h"
#include "app/src/core/session_client.h"
#include "app/src/schedule/schedule_list.h"
#include "app/src/schedule/schedules_file.h"
#include "app/src/schedule/schedules_state.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/schedules/schedules_feature.h"
#include "app/src/views/schedules/schedules_overlay.h"
#include "json/src/writer.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <utility>

namespace app {

namespace {

// The frame holds references to the model's list, the active project and the clock, so edits
// through it land directly in the model. Build one per call and do not store it.
SchedulesFrame schedules_frame(Root& root, const ui::App& app) {
  return {root.model.schedules, root.model.active_project, app, root.clock};
}

}  // namespace

// The order matters: reading may clear the path, and the saver is started with what is left of it.
// With no path the model's list stays as it was.
void start_schedules(Root& root, std::optional<std::filesystem::path> path) {
  SchedulesState& s = *root.schedules;
  if (path) {
    SchedulesRead read = read_schedules_file(*path);
    root.model.schedules = std::move(read.list);
    // What could not be kept aside is not saved over: this run's schedules stay in memory.
    if (!read.savable) path.reset();
  }
  s.saver = spawn_schedules_saver(path);
}

std::int64_t schedules_now(const Root& root, const ui::App& app) {
  return schedules_now(root.clock, app);
}

// Opening an overlay that is already open keeps its form, and with it the text typed so far; a
// fresh form is made only when there was none. The last error is cleared in both cases.
json::Value run_command(CommandFrame& f, command::OpenSchedules&) {
  Root& root = f.root;
  const ui::Entity<SchedulesOverlay>& overlay = schedules_overlay(root, f.window, f.cx);
  // Taken before open_overlay, so it describes the dialog as the command found it.
  const bool had_form =
      root.model.overlays[Overlay::Schedules] && !overlay.read(f.cx.app()).fields.empty();
  open_overlay(f, Overlay::Schedules);
  root.schedules->error.reset();
  if (!had_form)
    overlay.update(f.cx.app(), [&](SchedulesOverlay& o, ui::Context<SchedulesOverlay>& c) {
      o.make_form(f.window, c);
    });
  return ok_result();
}

// Closing what is already closed succeeds without touching anything. Otherwise the form is dropped
// first, if the view was ever made, and a redraw is asked for only when close_overlay reports a
// change.
json::Value run_command(CommandFrame& f, command::CloseSchedules&) {
  if (!f.root.model.overlays[Overlay::Schedules]) return ok_result();
  if (const auto& overlay = f.root.view.overlays.schedules.entity)
    overlay->update(f.cx.app(), [](SchedulesOverlay& o, auto&) { o.drop_form(); });
  if (close_overlay(f.root, Overlay::Schedules)) f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::AddSchedule& c) {
  SchedulesFrame frame = schedules_frame(f.root, f.cx.app());
  return add_schedule(*f.root.schedules, frame, c.when, c.prompt);
}

json::Value run_command(CommandFrame& f, command::RemoveSchedule& c) {
  SchedulesFrame frame = schedules_frame(f.root, f.cx.app());
  return remove_schedule(*f.root.schedules, frame, c.schedule_id);
}

// Uses dispatch_command because the answer is needed: only a successful add empties the fields,
// while a refused one leaves the text to be corrected. The refresh and redraw happen either way,
// as the refusal has to become visible too.
void submit_schedule(Root& root, std::string when, std::string prompt, ui::Window& window,
                     ui::Context<Root>& cx) {
  const json::Value answer =
      dispatch_command(root, command::AddSchedule{std::move(when), std::move(prompt)}, window, cx);
  if (!result_error(answer))
    if (const auto& overlay = root.view.overlays.schedules.entity)
      overlay->update(cx.app(), [](SchedulesOverlay& o, ui::Context<SchedulesOverlay>& c) {
        o.clear_form(c.app());
      });
  refresh_state(root);
  cx.notify();
}

// The overlay gets copies, so its rows stay valid while the model's list changes; this has to run
// again before each drawing for the view to be current.
bool hand_schedules_view(Root& root, const ui::Entity<SchedulesOverlay>& overlay,
                         ui::Context<Root>& cx) {
  const bool open = root.model.overlays[Overlay::Schedules];
  overlay.update(cx.app(), [&](SchedulesOverlay& o, ui::Context<SchedulesOverlay>&) {
    if (!open) return o.drop_form();
    o.shown = SchedulesShown{.schedules = root.model.schedules, .error = root.schedules->error};
  });
  return open;
}

// The first field is the When field because make_form creates it first. Without a view or a form
// there is nothing to focus, and the empty check also guards the call to front.
std::optional<ui::FocusHandle> schedules_focus_target(const Root& root, const ui::App& app) {
  const auto& overlay = root.view.overlays.schedules.entity;
  if (!overlay || overlay->read(app).fields.empty()) return std::nullopt;
  return overlay->read(app).fields.front().field.read(app).focus_handle;
}

namespace {

void on_schedules_event(Root& root, const SchedulesEvent& event, ui::Window& window,
                        ui::Context<Root>& cx) {
  struct Visit : RootEventVisit {
    void operator()(const SchedulesDismissed&) const {
      run_root_command(root, command::CloseSchedules{}, window, cx);
      cx.notify();
    }
    void operator()(const ScheduleAddPressed& e) const {
      submit_schedule(root, e.when, e.prompt, window, cx);
    }
    void operator()(const ScheduleRemovePressed& e) const {
      // A row already removed by an earlier click answers an error nobody needs to see.
      (void)dispatch_command(root, command::RemoveSchedule{e.schedule_id}, window, cx);
      refresh_state(root);
      cx.notify();
    }
  };
  // The braces fill the RootEventVisit base with the root, window and context that the handlers
  // above use.
  std::visit(Visit{root, window, cx}, event);
}

}  // namespace

// The maker and the event handler are passed along for own_overlay_view to use on the slot;
// callers get a reference to the entity held there.
const ui::Entity<SchedulesOverlay>& schedules_overlay(Root& root, ui::Window& window,
                                                      ui::Context<Root>& cx) {
  OverlaysState& overlays = root.view.overlays;
  return own_overlay_view(
      overlays, Overlay::Schedules, overlays.schedules,
      [&] { return SchedulesOverlay{root.view.a11y}; }, on_schedules_event, window, cx);
}

// Returns before take_due while root.blocking is unset, so schedules that fall due in the meantime
// stay on the list and are taken by a later call.
void run_due_schedules(Root& root, std::int64_t now, ui::Context<Root>& cx) {
  if (!root.blocking) return;
  SchedulesFrame frame = schedules_frame(root, cx.app());
  // Taken off the list and saved before any session is started, so the next tick does not pick up
  // the same run again, even if the start below fails. The result is a separate vector, so the
  // loop is unaffected by changes to the model's list.
  std::vector<Schedule> due = take_due(*root.schedules, frame, now);
  // Most ticks end here, without a state refresh or a redraw.
  if (due.empty()) return;
  for (const Schedule& s : due) {
    // A schedule runs in the folder it was added in, open or not, never on another project's
    // files; one added with no project open runs where the window works now.
    std::string folder = s.project.empty() ? root.model.active_project : s.project;
    // With an error code is_directory does not throw; a folder that cannot be examined counts as
    // missing. The skip affects this schedule alone, and the loop goes on with the next.
    std::error_code ec;
    if (!s.project.empty() && !std::filesystem::is_directory(s.project, ec)) {
      show_notice(root, fmt::format("Skipped the schedule: {} no longer exists", s.project), cx);
      continue;
    }
    // Its session is not opened, so the sidebar lists it only among the folder's sessions.
    if (root.model.add_project(folder)) {
      root.model.refresh_session_list();
      save_state(root);
    }
    // Only the session is started here, with the prompt travelling along as a ScheduledPrompt. A
    // failed start is written to stderr and does not stop the remaining schedules.
    const json::Value started =
        start_session(root, std::move(folder), false, ScheduledPrompt{s.prompt}, unheard_reply());
    if (result_error(started))
      std::fputs(fmt::format("schedule {}: {}\n", s.id, json::write(started)).c_str(), stderr);
  }
  refresh_state(root);
  cx.notify();
}

// If no client is found for the session, the prompt is dropped without a message.
void handle_message(Root& root, message::SchedulePrompt& m) {
  auto client = client_for_session(root, m.session_id);
  if (!client) return;
  submit_prompt(root, std::move(*client), m.session_id, std::move(m.prompt), {}, std::nullopt);
}

}  // namespace app
