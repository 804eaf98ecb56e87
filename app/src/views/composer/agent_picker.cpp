/*
 * Draws the pill that names the session's agent and, while the picker is open, hangs the list of
 * agents on it. The whole state of the picker is one optional index in the root's pickers: a value
 * means open and is the highlighted row, none means closed. Opening the picker and choosing an
 * agent go through root commands, which can refuse; moving the highlight and closing change the
 * index directly and then ask for a redraw. The popover's key context and the bindings share one
 * name, which ties the arrow, Enter and Escape keys to the picker.
 */
#include "app/src/views/composer/agent_picker.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/accessible.h"
#include "app/src/views/cards/card_elements.h"
#include "app/src/views/composer/choice_commands.h"
#include "app/src/views/composer/picker_elements.h"
#include "app/src/views/controls.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// Two marks are kept apart here: `highlighted` follows the keyboard, while the check icon shows
// the agent in force, so a row can have either, both or neither.
ui::AnyElement agent_row(Root& root, const SkillEntry& agent, std::size_t n, bool highlighted,
                         const std::string& current, const ViewColors& c, ui::Context<Root>& cx) {
  // The name is copied into the closure because the click comes after this call has returned, when
  // `agent` may refer to an entry of a list that has since been replaced.
  auto choose = [name = agent.name](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_root_command(r, command::ChooseAgent{name}, w, cx);
  };
  (void)n;
  // The zero basis and zero minimum width let the text column shrink below the width of its text;
  // without them a long name or description would push the check icon out instead of being
  // truncated.
  return accessible_control(
      picker_row("agent-" + agent.name, highlighted, c)
          .py(ui::px(5))
          .child(ui::div()
                     .flex()
                     .flex_col()
                     .flex_1()
                     .flex_basis(ui::px(0))
                     .min_w(ui::px(0))
                     .overflow_hidden()
                     .child(ui::div().truncate().child(ui::text(agent.name)))
                     .when(!agent.description.empty(),
                           [&](ui::Div d) {
                             return std::move(d).child(ui::div()
                                                           .truncate()
                                                           .text_size(c.text_size(13))
                                                           .text_color(c.muted_text)
                                                           .child(ui::text(agent.description)));
                           }))
          .when(agent.name == current,
                [&](ui::Div d) { return std::move(d).child(icon(Icon::Check, 16, c.text)); }),
      root, cx, c, {"agent-" + agent.name, agent.name, 600}, choose);
}

ui::AnyElement agent_popover(Root& root, const Theme& theme, const ViewColors& c,
                             ui::Context<Root>& cx) {
  PickersState& p = root.view.pickers;
  const auto& agents = root.model.settings.agents;
  std::vector<ui::AnyElement> rows;
  // Comparing the optional index with `n` is false when it is empty, so no row is highlighted
  // without a value.
  for (std::size_t n = 0; n < agents.size(); ++n)
    rows.push_back(
        agent_row(root, agents[n], n, p.agent_picker == n, root.model.settings.agent, c, cx));
  auto up = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    move_agent_highlight(r, -1);
    cx.notify();
  };
  auto down = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    move_agent_highlight(r, 1);
    cx.notify();
  };
  // The index is checked against the list as it stands when Enter is pressed, not as it was drawn:
  // if the list has become shorter, an old highlight would read past its end.
  auto confirm = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    const auto& list = r.model.settings.agents;
    const auto& i = r.view.pickers.agent_picker;
    if (!i || *i >= list.size()) return;
    run_root_command(r, command::ChooseAgent{list[*i].name}, w, cx);
  };
  auto dismiss = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    close_agent_picker(r);
    refresh_state(r);
    cx.notify();
  };
  // A press outside with the picker already closed returns before asking for a redraw.
  auto outside = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    if (!r.view.pickers.agent_picker) return;
    close_agent_picker(r);
    cx.notify();
  };
  // The arrow, Enter and Escape listeners depend on both the "AgentPicker" context and the tracked
  // focus handle, so keep them on the same element. The heading stays outside the scrolled list
  // and remains in view when the rows exceed 320 px.
  return ui::deferred(popover_frame("agent-picker", theme)
                          .left(ui::px(0))
                          .w(ui::px(300))
                          .key_context("AgentPicker")
                          .track_focus(p.agent_picker_focus)
                          .on_action<agent_picker::AgentUp>(cx.listener(up))
                          .on_action<agent_picker::AgentDown>(cx.listener(down))
                          .on_action<agent_picker::AgentConfirm>(cx.listener(confirm))
                          .on_action<agent_picker::AgentDismiss>(cx.listener(dismiss))
                          .on_mouse_down_out(cx.listener(outside))
                          .child(popover_heading("Agent · this session", c))
                          .child(ui::div()
                                     .id("agent-picker-list")
                                     .flex()
                                     .flex_col()
                                     .max_h(ui::px(320))
                                     .overflow_y_scroll()
                                     .children(std::move(rows))));
}

}  // namespace

// Each binding is limited to the "AgentPicker" context, so these common keys keep their usual
// meaning in the composer's field.
std::vector<ui::KeyBinding> agent_picker_key_bindings() {
  return {ui::KeyBinding::of<agent_picker::AgentUp>("up", "AgentPicker"),
          ui::KeyBinding::of<agent_picker::AgentDown>("down", "AgentPicker"),
          ui::KeyBinding::of<agent_picker::AgentConfirm>("enter", "AgentPicker"),
          ui::KeyBinding::of<agent_picker::AgentDismiss>("escape", "AgentPicker")};
}

// The step is first reduced to less than the row count, so adding the count before subtracting
// keeps the unsigned sum from going below zero. With 3 rows, -1 from row 0 gives (0 + 3 - 1) % 3 =
// 2, and +1 from row 2 gives 3 % 3 = 0.
void move_agent_highlight(Root& root, int step) {
  auto& highlighted = root.view.pickers.agent_picker;
  const std::size_t n = root.model.settings.agents.size();
  // This must come before the remainder below, which would divide by zero for an empty list.
  if (n == 0 || !highlighted) return;
  const std::size_t back = static_cast<std::size_t>(step < 0 ? -step : step) % n;
  *highlighted = step < 0 ? (*highlighted + n - back) % n : (*highlighted + back) % n;
}

std::optional<ui::AnyElement> render_agent_pill(Root& root, ui::Window& window,
                                                ui::Context<Root>& cx, const ViewColors& c) {
  // The same two conditions make the OpenAgentPicker command fail, so the pill is not shown where
  // a press could only give an error.
  if (root.model.settings.agents.empty() || !root.model.active_session_id) return std::nullopt;
  const Theme theme = view_theme(window, cx);
  const std::string& agent = root.model.settings.agent;
  const bool open = root.view.pickers.agent_picker.has_value();
  const bool planning = agent == "plan";
  // Whether to open or close is read from the root at the press, not from `open`, which describes
  // the frame drawn earlier. Closing needs its own branch because the open command would only set
  // the highlight again.
  auto toggle = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    if (r.view.pickers.agent_picker) {
      close_agent_picker(r);
      refresh_state(r);
      cx.notify();
      return;
    }
    run_root_command(r, command::OpenAgentPicker{}, w, cx);
  };
  return ui::div()
      .relative()
      .flex()
      .items_center()
      .child(accessible_control(
          toolbar_pill("agent-pill", open, c)
              .when(planning && !open,
                    [&](ui::Div d) {
                      // The soft accent fill marks the plan agent only while the picker is closed,
                      // which leaves the pill's open look as toolbar_pill draws it.
                      return std::move(d).bg(theme.colors.accent_soft).text_color(c.accent);
                    })
              .child(icon(planning ? Icon::ListTree : Icon::Sparkles, 15,
                          planning ? c.accent : c.text))
              .child(ui::div().max_w(ui::px(140)).truncate().child(ui::text(agent)))
              .child(icon(Icon::ChevronDown, 12, c.muted_text)),
          root, cx, c, {"agent-pill", "Agent: " + agent, 600}, toggle))
      .when(open, [&](ui::Div d) { return std::move(d).child(agent_popover(root, theme, c, cx)); });
}

}  // namespace app
