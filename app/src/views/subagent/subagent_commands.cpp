/*
 * Links the root's state to the subagent pane in both directions. On each draw the pane's entity
 * is obtained, a SubagentShown is gathered from the split's transcript, the session list and the
 * task panes' state, and it is moved into the pane before the entity is returned as an element.
 * Going back, the pane's events reach the visitor here, which runs commands on the root or submits
 * a message.
 */
#include "app/src/views/subagent/subagent_commands.h"

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/tasks_state.h"
#include "app/src/model/task_labels.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "app/src/views/subagent/subagent_pane.h"
#include "app/src/views/subagent/subagent_rows.h"
#include "app/src/views/tasks/task_commands.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

bool blank(std::string_view s) {
  return std::ranges::all_of(s, [](unsigned char ch) { return std::isspace(ch) != 0; });
}

// Strips whitespace at both ends and keeps it inside, so " a b " gives "a b". The casts matter
// because std::isspace is undefined for negative values, which non-ASCII bytes have where char is
// signed.
std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

void submit(Root& r, const std::string& text, ui::Window& w, ui::Context<Root>& cx) {
  const std::string message = trimmed(text);
  if (message.empty()) return;
  // The field is cleared only when the result holds no error, so a message that failed stays in
  // the field beside the notice. The refresh and the notify below run in both cases.
  const json::Value result = dispatch_command(r, command::MessageSubagent{message}, w, cx);
  if (auto error = result_error(result))
    show_notice(r, std::move(*error), cx);
  else if (r.view.subagent_pane.entity)
    r.view.subagent_pane.entity->update(cx.app(),
                                        [](SubagentPane& p, ui::Context<SubagentPane>& c) {
                                          // The field is optional: forget_subagent_message_field
                                          // may have dropped it while the pane's entity lives on.
                                          if (p.field) clear_text_field(p.field->field, c.app());
                                        });
  refresh_state(r);
  cx.notify();
}

// What the person did in the pane, run on the root as the pane's own listeners ran it.
struct OnSubagentPaneEvent : RootEventVisit {
  // The pane's stop button puts the subagent's session id in this event, so here that id serves as
  // the task id.
  void operator()(const TaskStopPressed& e) const {
    run_root_command(root, command::StopBackgroundTask{e.task_id}, window, cx);
  }
  void operator()(const TasksPaneBackPressed&) const {
    run_root_command(root, command::CloseSplit{}, window, cx);
  }
  void operator()(const TasksPaneClosePressed&) const { close_tasks_pane(root, window, cx); }
  void operator()(const SubagentMessageSubmitted& e) const { submit(root, e.text, window, cx); }
};

const ui::Entity<SubagentPane>& subagent_pane(Root& root, ui::Window& window,
                                              ui::Context<Root>& cx) {
  return own_view(
      root.view.subagent_pane, [&] { return SubagentPane{.controls = root.view.a11y}; },
      [](Root& r, const SubagentPaneEvent& e, ui::Window& w, ui::Context<Root>& c) {
        std::visit(OnSubagentPaneEvent{r, w, c}, e);
      },
      window, cx);
}

std::optional<std::string> model_line(const Root& root, const std::string& session_id) {
  const auto infos = root.model.message_infos.find(session_id);
  if (infos == root.model.message_infos.end()) return std::nullopt;
  // Walks from the newest message back, passing over assistant messages that name no model; the
  // name is looked up under "provider/model".
  for (auto it = infos->second.rbegin(); it != infos->second.rend(); ++it)
    if (it->role == "assistant" && !it->model_id.empty())
      return root.model.model_display_name(it->provider_id + "/" + it->model_id);
  return std::nullopt;
}

// What the pane draws of the subagent open in the split; its brief and rows are drawn here, with
// the step views the transcript draws its own with.
SubagentShown subagent_shown(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const SplitState& split = root.model.split;
  SubagentShown shown{.session_id = split.session_id.value_or("")};
  const std::string& id = shown.session_id;
  const auto& sessions = root.model.sessions;
  const auto entry = std::ranges::find(sessions, id, &SessionEntry::id);
  // A session missing from the list counts as not running, and its title falls back to the one
  // below.
  shown.running = entry != sessions.end() && entry->running;
  shown.title = entry != sessions.end() ? clean_subagent_title(entry->title) : "";
  if (shown.title.empty()) shown.title = "Subagent";

  const auto& messages = split.transcript;
  shown.message_count = messages.size();
  const SubagentBrief brief = subagent_brief(messages);
  const StepFrame f = make_step_frame(root, window, cx);
  TasksViewState& view = *root.task_panes;
  // A blank brief gets no box, yet the rows still start at brief.start, so its message is not
  // drawn as a row either.
  if (!blank(brief.text)) shown.brief = render_subagent_brief(f, brief.text, view.brief_open);
  shown.model = model_line(root, id);
  // view.markdown goes in by reference and is rewritten by this call: afterwards it holds the
  // documents of this frame.
  shown.rows = render_subagent_rows(f, messages, brief.start, shown.running, view.markdown);
  shown.loading = messages.empty() && root.sessions.split_load.session_id == id;
  return shown;
}

}  // namespace

void forget_subagent_message_field(Root& root, ui::App& app) {
  if (!root.view.subagent_pane.entity) return;
  // Only the field is reset; the entity with its scroll and followed count stays, and the next
  // render makes a new field.
  root.view.subagent_pane.entity->update(
      app, [](SubagentPane& p, ui::Context<SubagentPane>&) { p.field.reset(); });
}

ui::AnyElement render_subagent_pane(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const ui::Entity<SubagentPane>& pane = subagent_pane(root, window, cx);
  // Gathered before the update because drawing the brief and rows needs the root and its context;
  // inside the update the finished value is only moved in.
  SubagentShown shown = subagent_shown(root, window, cx);
  pane.update(cx.app(),
              [&](SubagentPane& p, ui::Context<SubagentPane>&) { p.shown = std::move(shown); });
  return ui::AnyElement(pane);
}

}  // namespace app
