#include "app/src/views/subagent/subagent_pane.h"

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/tasks_state.h"
#include "app/src/model/task_details.h"
#include "app/src/model/task_labels.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/conversation/pulse_indicator.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "app/src/views/stop_button.h"
#include "app/src/views/subagent/subagent_rows.h"
#include "app/src/views/tasks/tasks_pane.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

bool blank(std::string_view s) {
  return std::ranges::all_of(s, [](unsigned char ch) { return std::isspace(ch) != 0; });
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

void submit(Root& r, const std::string& text, ui::Window& w, ui::Context<Root>& cx) {
  const std::string message = trimmed(text);
  if (message.empty()) return;
  const json::Value result = dispatch_command(r, command::MessageSubagent{message}, w, cx);
  if (auto error = result_error(result))
    show_notice(r, std::move(*error), cx);
  else if (r.task_panes->message_field)
    clear_text_field(*r.task_panes->message_field, cx.app());
  refresh_state(r);
  cx.notify();
}

void ensure_message_field(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  TasksViewState& view = *root.task_panes;
  if (view.message_field) return;
  auto field = new_subagent_message_field(cx.app());
  view.message_events = cx.subscribe_in(
      field, window,
      [](Root& r, const auto&, const TextFieldEvent& e, ui::Window& w, ui::Context<Root>& x) {
        if (e.kind == TextFieldEvent::Submitted) submit(r, e.text, w, x);
      });
  view.message_field = std::move(field);
}

std::optional<std::string> model_line(const Root& root, const std::string& session_id) {
  const auto infos = root.model.message_infos.find(session_id);
  if (infos == root.model.message_infos.end()) return std::nullopt;
  for (auto it = infos->second.rbegin(); it != infos->second.rend(); ++it)
    if (it->role == "assistant" && !it->model_id.empty())
      return root.model.model_display_name(it->provider_id + "/" + it->model_id);
  return std::nullopt;
}

}  // namespace

void forget_subagent_message_field(Root& root) {
  root.task_panes->message_events.reset();
  root.task_panes->message_field.reset();
}

ui::AnyElement render_subagent_pane(Root& root, const ViewColors& c, ui::Window& window,
                                    ui::Context<Root>& cx) {
  TasksViewState& view = *root.task_panes;
  const SplitState& split = root.model.split;
  const std::string id = split.session_id.value_or("");
  const auto& sessions = root.model.sessions;
  const auto entry = std::ranges::find(sessions, id, &SessionEntry::id);
  const bool running = entry != sessions.end() && entry->running;
  std::string title = entry != sessions.end() ? clean_subagent_title(entry->title) : "";
  if (title.empty()) title = "Subagent";

  std::vector<ui::AnyElement> extra;
  if (running) {
    auto stop = [id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
      run_root_command(r, command::StopBackgroundTask{id}, w, x);
    };
    extra.push_back(accessible_control(danger_stop_button("subagent-stop", 28, 7, c), root, cx, c,
                                       {"subagent-stop", "Stop the subagent", 700}, stop));
  }

  const auto seen = std::pair{id, split.transcript.size()};
  if (view.seen != seen) {
    view.seen = seen;
    view.subagent_scroll.set_offset(ui::Point{ui::px(0), ui::px(-1e9f)});
    window.request_animation_frame();
  }

  const auto& messages = split.transcript;
  const SubagentBrief brief = subagent_brief(messages);
  const StepFrame f = make_step_frame(root, window, cx);
  std::vector<ui::AnyElement> content;
  if (!blank(brief.text)) content.push_back(render_subagent_brief(f, brief.text, view.brief_open));
  if (auto model = model_line(root, id))
    content.push_back(ui::div()
                          .flex()
                          .flex_row()
                          .gap(ui::px(6))
                          .text_size(c.text_size(14))
                          .child(ui::div().text_color(c.muted_text).child(ui::text("Model")))
                          .child(ui::div().text_color(c.text).child(ui::text(*model))));
  for (auto& row : render_subagent_rows(f, messages, brief.start, running, view.markdown))
    content.push_back(std::move(row));
  // "Loading…" only while its messages are on their way: a session the engine answered with
  // none (a subagent that has written nothing yet) says so, and takes its messages as they come.
  if (messages.empty()) {
    const bool loading = root.sessions.split_load.session_id == id;
    content.push_back(ui::div()
                          .id(loading ? "subagent-loading" : "subagent-empty")
                          .text_color(c.muted_text)
                          .child(ui::text(loading ? "Loading…" : "No messages yet.")));
  }
  if (running) content.push_back(render_pulse_indicator("subagent-spinner", c));

  ensure_message_field(root, window, cx);
  auto focus = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>&) {
    if (r.task_panes->message_field) focus_text_field(*r.task_panes->message_field, w);
  };
  return ui::div()
      .flex()
      .flex_col()
      .size_full()
      .child(render_pane_header(root, true, title, std::move(extra), c, cx))
      .child(ui::div()
                 .id("subagent-body")
                 .flex_1()
                 .min_h(ui::px(0))
                 .overflow_y_scroll()
                 .track_scroll(view.subagent_scroll)
                 .text_size(c.text_size(14))
                 .line_height(ui::relative(1.55f))
                 .child(ui::div()
                            .flex()
                            .flex_col()
                            .gap(ui::px(16))
                            .pt(ui::px(16))
                            .px(ui::px(20))
                            .pb(ui::px(24))
                            .children(std::move(content))))
      .child(ui::div()
                 .id("subagent-composer")
                 .mt(ui::px(6))
                 .mx(ui::px(16))
                 .mb(ui::px(14))
                 .py(ui::px(10))
                 .px(ui::px(14))
                 .rounded(ui::px(14))
                 .border_1()
                 .border_color(c.border)
                 .bg(c.surface_raised)
                 .text_size(c.text_size(14))
                 .on_click(cx.listener(focus))
                 .child(accessible_text_field(root, cx.app(), c,
                                              {"subagent-message", "Message the subagent", 704},
                                              *view.message_field)));
}

}  // namespace app
