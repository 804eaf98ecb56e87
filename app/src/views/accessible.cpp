/*
 * Registers the window's controls and gives their elements accessibility nodes. The forms taking
 * the root only look up its registry and forward to the forms taking a registry, so both follow
 * the same steps. A control gets its focus handle from the registry, a field brings its own, and a
 * region has none.
 */
#include "app/src/views/accessible.h"

#include "app/src/core/root.h"
#include "app/src/widgets/a11y/a11y_node.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/ui.h"

namespace app {

A11yRegistry& window_controls(Root& root) { return *root.view.a11y; }

ui::Div register_control(ui::Div element, A11yRegistry& controls, const ViewColors& colors,
                         const ControlInfo& info) {
  // Registration comes first because the handle it returns goes both to the node and to
  // track_focus; the two must agree on which handle is this control's.
  const ui::FocusHandle handle = register_a11y_control(controls, info.id, info.group);
  return attach_a11y_node(std::move(element), controls, info.id, info.label, info.role, handle,
                          colors.accent)
      .track_focus(handle)
      .key_context("A11yControl");
}

ui::Div register_control(ui::Div element, Root& root, const ViewColors& colors,
                         const ControlInfo& info) {
  return register_control(std::move(element), window_controls(root), colors, info);
}

ui::Div holding_keyboard(ui::Div panel, Root& root, const ui::FocusHandle& focus) {
  hold_keyboard_in(window_controls(root), focus, 0);
  return std::move(panel).track_focus(focus).keep_focus_within();
}

std::optional<std::string> keyboard_focus(const Root& root) {
  // The model's focus id can also name a control that was clicked, so the id alone does not tell
  // how focus got there. The flag does: root_a11y_hooks clears it on any mouse press.
  if (!*root.view.a11y->focus_ring_visible) return std::nullopt;
  return root.model.focus.id;
}

ui::Div accessible_field(ui::Div element, Root& root, const ViewColors& colors,
                         const ControlInfo& info, const ui::FocusHandle& handle) {
  return accessible_field(std::move(element), window_controls(root), colors, info, handle);
}

ui::Div accessible_field(ui::Div element, A11yRegistry& controls, const ViewColors& colors,
                         const ControlInfo& info, const ui::FocusHandle& handle) {
  register_a11y_control_with_focus(controls, info.id, info.group, handle);
  // The role is fixed here, so info.role, which defaults to "button", has no effect on a field.
  return attach_a11y_node(std::move(element), controls, info.id, info.label, a11y_role::kInput,
                          handle, colors.accent);
}

ui::Div accessible_text_field(Root& root, ui::App& app, const ViewColors& colors,
                              const ControlInfo& info, const ui::Entity<TextField>& field) {
  return accessible_text_field(window_controls(root), app, colors, info, field);
}

ui::Div accessible_text_field(A11yRegistry& controls, ui::App& app, const ViewColors& colors,
                              const ControlInfo& info, const ui::Entity<TextField>& field) {
  const ui::FocusHandle handle = field.read(app).focus_handle;
  return accessible_field(ui::div().relative().child(ui::AnyElement(field)), controls, colors, info,
                          handle);
}

ui::Div accessible_region(ui::Div element, Root& root, const ControlInfo& info) {
  return accessible_region(std::move(element), window_controls(root), info);
}

ui::Div accessible_region(ui::Div element, const A11yRegistry& controls, const ControlInfo& info) {
  // Nothing is registered, so a const registry is enough and info.group goes unread.
  return attach_a11y_node_without_focus(std::move(element), controls, info.id, info.label,
                                        info.role);
}

}  // namespace app
