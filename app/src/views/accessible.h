#pragma once
// How every keyboard-reachable control of the window is made: registered in the window's
// accessibility registry under its element id and focus-order group, given its node (with the
// accent as ring colour), tracking its kept focus handle in the key context "A11yControl", and
// pressed by one handler, both on a click and on "a11y::Activate" (Enter or Space). The handler
// is called as `press(Root&, const Event&, ui::Window&, ui::Context<Root>&)` with either event.
#include "app/src/core/actions.h"
#include "app/src/views/view_colors.h"
#include "ui/src/context.h"
#include "ui/src/div.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct A11yRegistry;
struct Root;
struct TextField;

struct ControlInfo {
  std::string id;
  std::string label;
  std::uint32_t group = 400;
  std::string_view role = "button";
};

// The window's registry of reachable controls, which the root shares with the features that
// are entities of their own.
A11yRegistry& window_controls(Root& root);

// Steps 1 to 3: the control registered, its node added, its handle tracked in "A11yControl".
ui::Div register_control(ui::Div element, A11yRegistry& controls, const ViewColors& colors,
                         const ControlInfo& info);
ui::Div register_control(ui::Div element, Root& root, const ViewColors& colors,
                         const ControlInfo& info);

// The form for any view: `press` is called as `press(V&, const Event&, ui::Window&,
// ui::Context<V>&)`, bound to the view that drew the control.
template <class V, class F>
ui::Div accessible_control(ui::Div element, A11yRegistry& controls, ui::Context<V>& cx,
                           const ViewColors& colors, const ControlInfo& info, F press) {
  auto shared = std::make_shared<F>(std::move(press));
  auto call = [shared](V& v, const auto& event, ui::Window& w, ui::Context<V>& c) {
    (*shared)(v, event, w, c);
  };
  ui::Div control = register_control(std::move(element), controls, colors, info);
  std::move(control).on_click(cx.listener(call));
  std::move(control).template on_action<a11y::Activate>(cx.listener(call));
  return control;
}

template <class F>
ui::Div accessible_control(ui::Div element, Root& root, ui::Context<Root>& cx,
                           const ViewColors& colors, const ControlInfo& info, F press) {
  return accessible_control(std::move(element), window_controls(root), cx, colors, info,
                            std::move(press));
}

// A menu or a picker drawn above the window, holding the keyboard while it is drawn: Tab goes
// round its own controls, and a press on its empty space leaves the keys where they were in it.
ui::Div holding_keyboard(ui::Div panel, Root& root, const ui::FocusHandle& focus);

// The control the keyboard moved the focus to, while its ring shows; none after a click, so that
// what the keyboard reveals (a row's hidden buttons) is not left shown by the pointer.
std::optional<std::string> keyboard_focus(const Root& root);

// A text field's steps: registered with its own focus handle, its node without a handler.
ui::Div accessible_field(ui::Div element, Root& root, const ViewColors& colors,
                         const ControlInfo& info, const ui::FocusHandle& handle);
ui::Div accessible_field(ui::Div element, A11yRegistry& controls, const ViewColors& colors,
                         const ControlInfo& info, const ui::FocusHandle& handle);

// A text field's element, in a box that carries its node: registered under `info.id` with the
// field's own focus handle.
ui::Div accessible_text_field(Root& root, ui::App& app, const ViewColors& colors,
                              const ControlInfo& info, const ui::Entity<TextField>& field);
ui::Div accessible_text_field(A11yRegistry& controls, ui::App& app, const ViewColors& colors,
                              const ControlInfo& info, const ui::Entity<TextField>& field);

// An element the keyboard does not focus but the accessibility tree names (a heading, the
// transcript's log).
ui::Div accessible_region(ui::Div element, Root& root, const ControlInfo& info);
ui::Div accessible_region(ui::Div element, const A11yRegistry& controls, const ControlInfo& info);

}  // namespace app
