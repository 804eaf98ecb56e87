#include "app/src/views/schedules/schedule_commands.h"

#include "app/src/core/notices.h"
#include "app/src/core/overlays_state.h"
#include "app/src/core/prompt_send.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/session_client.h"
#include "app/src/schedule/schedule_list.h"
#include "app/src/schedule/schedules_file.h"
#include "app/src/schedule/schedules_state.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/schedules/schedules_feature.h"
#include "json/src/writer.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace app {

namespace {

SchedulesFrame schedules_frame(Root& root, const ui::App& app) {
  return {root.model.schedules, root.model.active_project, app};
}

// The fields go once their own event (Enter or escape) is delivered.
void drop_fields_later(Root& root, ui::Context<Root>& cx) {
  auto held =
      std::make_shared<std::vector<ScheduleFormField>>(std::exchange(root.schedules->fields, {}));
  cx.defer([held](Root&, ui::Context<Root>&) {});
}

ScheduleFormField make_field(FieldKind kind, ui::Window& window, ui::Context<Root>& cx) {
  auto field = new_schedule_form_field(cx.app(), kind);
  auto events = cx.subscribe_in(
      field, window,
      [kind](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e, ui::Window& w,
             ui::Context<Root>& cx) {
        switch (e.kind) {
          case TextFieldEvent::Changed:
            (kind == FieldKind::ScheduleTime ? r.schedules->when_text : r.schedules->prompt_text) =
                e.text;
            break;
          case TextFieldEvent::Submitted: submit_schedule(r, w, cx); break;
          case TextFieldEvent::Cancelled:
            run_root_command(r, command::CloseSchedules{}, w, cx);
            break;
          default: break;
        }
      });
  return ScheduleFormField{kind, std::move(field), std::move(events)};
}

}  // namespace

void start_schedules(Root& root, ui::App& app, std::optional<std::filesystem::path> path) {
  SchedulesState& s = *root.schedules;
  s.clock = ScheduleClock{app.executor().virtual_clock(), schedule_now(), app.now()};
  if (path) {
    SchedulesRead read = read_schedules_file(*path);
    root.model.schedules = std::move(read.list);
    // What could not be kept aside is not saved over: this run's schedules stay in memory.
    if (!read.savable) path.reset();
  }
  s.saver = spawn_schedules_saver(path);
}

std::int64_t schedules_now(const Root& root, const ui::App& app) {
  return schedules_now(*root.schedules, app);
}

json::Value run_command(CommandFrame& f, command::OpenSchedules&) {
  Root& root = f.root;
  const bool had_form = root.model.overlays[Overlay::Schedules] && !root.schedules->fields.empty();
  open_overlay(f, Overlay::Schedules);
  root.schedules->error.reset();
  if (!had_form) {
    root.schedules->when_text.clear();
    root.schedules->prompt_text.clear();
    root.schedules->fields.clear();
    root.schedules->fields.push_back(make_field(FieldKind::ScheduleTime, f.window, f.cx));
    root.schedules->fields.push_back(make_field(FieldKind::SchedulePrompt, f.window, f.cx));
  }
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::CloseSchedules&) {
  if (!f.root.model.overlays[Overlay::Schedules]) return ok_result();
  drop_fields_later(f.root, f.cx);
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

void submit_schedule(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const json::Value answer = dispatch_command(
      root, command::AddSchedule{root.schedules->when_text, root.schedules->prompt_text}, window,
      cx);
  if (!result_error(answer)) {
    root.schedules->when_text.clear();
    root.schedules->prompt_text.clear();
    for (const ScheduleFormField& field : root.schedules->fields)
      clear_text_field(field.field, cx.app());
  }
  refresh_state(root);
  cx.notify();
}

SchedulesShown schedules_shown(const Root& root) {
  SchedulesShown shown{.schedules = root.model.schedules, .error = root.schedules->error};
  for (const ScheduleFormField& f : root.schedules->fields)
    shown.fields.push_back({f.kind, f.field.downgrade()});
  return shown;
}

void on_schedules_event(Root& root, const SchedulesEvent& event, ui::Window& window,
                        ui::Context<Root>& cx) {
  struct Visit {
    Root& root;
    ui::Window& window;
    ui::Context<Root>& cx;
    void operator()(const SchedulesDismissed&) const {
      run_root_command(root, command::CloseSchedules{}, window, cx);
      cx.notify();
    }
    void operator()(const ScheduleAddPressed&) const { submit_schedule(root, window, cx); }
    void operator()(const ScheduleRemovePressed& e) const {
      // A row already removed by an earlier click answers an error nobody needs to see.
      (void)dispatch_command(root, command::RemoveSchedule{e.schedule_id}, window, cx);
      refresh_state(root);
      cx.notify();
    }
  };
  std::visit(Visit{root, window, cx}, event);
}

void run_due_schedules(Root& root, std::int64_t now, ui::Context<Root>& cx) {
  if (!root.blocking) return;
  SchedulesFrame frame = schedules_frame(root, cx.app());
  std::vector<Schedule> due = take_due(*root.schedules, frame, now);
  if (due.empty()) return;
  for (const Schedule& s : due) {
    // A schedule runs in the folder it was added in, open or not, never on another project's
    // files; one added with no project open runs where the window works now.
    std::string folder = s.project.empty() ? root.model.active_project : s.project;
    std::error_code ec;
    if (!s.project.empty() && !std::filesystem::is_directory(s.project, ec)) {
      show_notice(root, fmt::format("Skipped the schedule: {} no longer exists", s.project), cx);
      continue;
    }
    const json::Value started =
        start_session(root, std::move(folder), false, ScheduledPrompt{s.prompt}, unheard_reply());
    if (result_error(started))
      std::fputs(fmt::format("schedule {}: {}\n", s.id, json::write(started)).c_str(), stderr);
  }
  refresh_state(root);
  cx.notify();
}

void handle_message(Root& root, message::SchedulePrompt& m) {
  auto client = client_for_session(root, m.session_id);
  if (!client) return;
  submit_prompt(root, std::move(*client), m.session_id, std::move(m.prompt), {}, std::nullopt);
}

}  // namespace app
