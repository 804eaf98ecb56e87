/*
 * Carries out the choice of permission mode, model and agent, and opens and closes the pickers
 * that offer them. What is open is held in the root's pickers, and each change there also leaves a
 * focus request saying where the keyboard goes next. A refused model or agent leaves its picker
 * open for another try, while the mode menu closes before the mode is checked.
 */
#include "app/src/views/composer/choice_commands.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/session_requests.h"
#include "app/src/model/model_picker.h"
#include "app/src/views/composer/model_picker_view.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace app {

namespace b = quelvarine::blocking;

// The early return matters because a model can also be chosen with no picker open: the focus
// request is then left alone and the keyboard stays where it is.
void close_model_picker(Root& root) {
  PickersState& p = root.view.pickers;
  if (!p.model_picker) return;
  p.model_picker.reset();
  p.focus_request = PickerFocus::Composer;
}

void close_agent_picker(Root& root) {
  PickersState& p = root.view.pickers;
  if (!p.agent_picker) return;
  p.agent_picker.reset();
  p.focus_request = PickerFocus::Composer;
}

namespace {

// A choice closes the mode menu, the mode already in force as much as another; the menu held the
// keyboard, so it goes back to the composer.
void close_mode_menu(Root& root) {
  PickersState& p = root.view.pickers;
  if (!p.mode_menu_open) return;
  p.mode_menu_open = false;
  p.focus_request = PickerFocus::Composer;
}

}  // namespace

json::Value run_command(CommandFrame& f, command::SetPermissionMode& c) {
  close_mode_menu(f.root);
  // The number becomes the enum value unchanged, so it must be below the count of known names
  // before the cast.
  if (c.mode >= std::size(b::kPermissionModeNames))
    return error_result(fmt::format("unknown permission mode: {}", c.mode));
  return set_permission_mode(f.root, static_cast<b::PermissionMode>(c.mode));
}

json::Value run_command(CommandFrame& f, command::ChooseModel& c) {
  if (auto set = f.root.model.set_session_model(c.model); !set) return error_result(set.error());
  close_model_picker(f.root);
  return ok_result();
}

void on_model_query(Root& root, const TextFieldEvent& event, ui::Window& window,
                    ui::Context<Root>& cx) {
  // Submitting leaves at once and hands the rest to choose_marked_model; the refresh and redraw
  // below serve the other events.
  if (event.kind == TextFieldEvent::Submitted) return choose_marked_model(root, window, cx);
  if (event.kind == TextFieldEvent::Cancelled) close_model_picker(root);
  // What is typed lists other models: the mark starts again at the first.
  if (event.kind == TextFieldEvent::Changed && root.view.pickers.model_picker)
    root.view.pickers.model_picker->mark.reset();
  refresh_state(root);
  cx.notify();
}

json::Value run_command(CommandFrame& f, command::OpenModelPicker&) {
  PickersState& p = f.root.view.pickers;
  p.mode_menu_open = false;
  // An open picker keeps its typed query and mark, and only gets the keyboard again. The
  // subscription is stored beside the field, so resetting the picker drops both together.
  if (!p.model_picker) {
    auto query = new_model_search_field(f.cx.app());
    auto events = f.cx.subscribe_in(
        query, f.window,
        [](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e, ui::Window& w,
           ui::Context<Root>& cx) { on_model_query(r, e, w, cx); });
    p.model_picker = ModelPickerState{std::move(query), std::move(events), std::nullopt};
  }
  p.focus_request = PickerFocus::ModelQuery;
  return ok_result();
}

// The result has two levels: an error means the switch failed, while a success may hold a
// permission mode that goes with the agent. Without one, the command ends once the picker is
// closed.
json::Value run_command(CommandFrame& f, command::ChooseAgent& c) {
  auto switched = f.root.model.set_session_agent(c.agent);
  if (!switched) return error_result(switched.error());
  close_agent_picker(f.root);
  if (!*switched) return ok_result();
  return set_permission_mode_keeping_default(f.root, **switched);
}

json::Value run_command(CommandFrame& f, command::OpenAgentPicker&) {
  Root& root = f.root;
  const auto& agents = root.model.settings.agents;
  if (agents.empty() || !root.model.active_session_id)
    return error_result("no agents to pick from");
  PickersState& p = root.view.pickers;
  p.mode_menu_open = false;
  // Reset directly rather than through close_model_picker, since the keyboard goes to the agent
  // picker and not back to the composer.
  p.model_picker.reset();
  const std::string current = root.model.settings.agent;
  const auto it = std::find_if(agents.begin(), agents.end(),
                               [&](const SkillEntry& a) { return a.name == current; });
  // The highlight starts on the agent in force: if it is second in the list, the index is 1. An
  // agent not in the list gives 0, a valid row because an empty list was refused above.
  p.agent_picker = it == agents.end() ? 0 : static_cast<std::size_t>(it - agents.begin());
  p.focus_request = PickerFocus::AgentPicker;
  return ok_result();
}

}  // namespace app
