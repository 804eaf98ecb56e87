/*
 * Lays out the agent, model and mode pills in one wrapping row and, before building them, carries
 * out a pending request to move the keyboard. Such a request is a value left in the pickers'
 * state; apply_picker_focus takes it out and turns it into a focus call or, for the composer, a
 * command. The agent and model pills may be absent, while the mode pill is always added.
 */
#include "app/src/views/composer/pills.h"

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/composer/agent_picker.h"
#include "app/src/views/composer/mode_menu.h"
#include "app/src/views/composer/model_picker_view.h"
#include "app/src/views/controls.h"
#include "ui/src/ui.h"

namespace app {

ui::AnyElement render_composer_pills(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                     const ViewColors& c) {
  apply_picker_focus(root, window, cx);
  // The pills wrap rather than cut their labels; only a model name wider than the whole footer
  // ends in "…".
  return ui::div()
      .id("composer-pills")
      .flex()
      .flex_wrap()
      .items_center()
      .gap(ui::px(4))
      .min_w(ui::px(0))
      .when_some(render_agent_pill(root, window, cx, c),
                 [](ui::Div d, ui::AnyElement agent) {
                   return std::move(d).child(
                       ui::div().flex().items_center().gap(ui::px(4)).flex_shrink_0().child(
                           std::move(agent)));
                 })
      .child(ui::div()
                 .flex()
                 .flex_wrap()
                 .items_center()
                 .gap(ui::px(4))
                 .min_w(ui::px(0))
                 .when_some(render_model_picker(root, window, cx, c), add_child)
                 .child(ui::div().flex_shrink_0().child(render_mode_pill(root, window, cx, c))));
}

void apply_picker_focus(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  PickersState& p = root.view.pickers;
  if (!p.focus_request) return;
  const PickerFocus target = *p.focus_request;
  // Cleared before it is acted on, so one request moves the keyboard once, and a request made
  // during the dispatch below is not wiped.
  p.focus_request.reset();
  switch (target) {
    case PickerFocus::AgentPicker: p.agent_picker_focus.focus(window); break;
    case PickerFocus::ModeMenu: p.mode_menu_focus.focus(window); break;
    case PickerFocus::ModelQuery:
      // The query field exists only while the picker is open; if the picker has closed since, the
      // request is dropped.
      if (p.model_picker) focus_text_field(p.model_picker->query, window);
      break;
    case PickerFocus::Composer:
      if (auto error = result_error(dispatch_command(root, command::FocusComposer{}, window, cx)))
        show_notice(root, std::move(*error), cx);
      break;
  }
}

}  // namespace app
