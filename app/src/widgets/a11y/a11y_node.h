#pragma once
// The invisible accessibility node laid over a control: it records the control's id, label,
// role and bounds while the frame is laid out (only where the control can be seen), and paints
// the keyboard focus ring; and the publisher, which hands the recorded nodes on after layout.
#include "app/src/widgets/a11y/a11y_registry.h"
#include "ui/src/color.h"
#include "ui/src/div.h"
#include "ui/src/geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The roles in use, as the accessibility tree names them.
namespace a11y_role {
inline constexpr std::string_view kButton = "button";
inline constexpr std::string_view kInput = "input";
inline constexpr std::string_view kRow = "row";
inline constexpr std::string_view kSwitch = "switch";
inline constexpr std::string_view kRegion = "region";
inline constexpr std::string_view kImg = "img";
inline constexpr std::string_view kHeading = "heading";
inline constexpr std::string_view kLog = "log";
inline constexpr std::string_view kDialog = "dialog";
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kGroup = "group";
}  // namespace a11y_role

// A node is recorded only where its bounds overlap the visible rectangle, strictly: a row
// scrolled out of its clipped list, or one that only touches the edge, records nothing.
bool a11y_node_visible(const ui::Bounds& bounds, const ui::Bounds& visible);
// The ring: the bounds grown by 2 on every side; in a window of `window`'s size, kept inside it,
// so that a control at the window's edge shows its ring whole.
ui::Bounds focus_ring_bounds(const ui::Bounds& bounds);
ui::Bounds focus_ring_bounds(const ui::Bounds& bounds, const ui::Size& window);

// The element with its node added as its last child. A node without a focus handle never
// paints a ring.
ui::Div attach_a11y_node(ui::Div element, const A11yRegistry& registry, std::string id,
                         std::string label, std::string_view role,
                         std::optional<ui::FocusHandle> focus, ui::Rgba ring);
inline ui::Div attach_a11y_node_without_focus(ui::Div element, const A11yRegistry& registry,
                                              std::string id, std::string label,
                                              std::string_view role) {
  return attach_a11y_node(std::move(element), registry, std::move(id), std::move(label), role,
                          std::nullopt, ui::Rgba{});
}
inline ui::Div attach_a11y_button_node(ui::Div element, const A11yRegistry& registry,
                                       std::string id, std::string label) {
  return attach_a11y_node(std::move(element), registry, std::move(id), std::move(label),
                          a11y_role::kButton, std::nullopt, ui::Rgba{});
}

// The zero-size element the root adds once a frame: laid out last, it publishes the nodes.
ui::AnyElement a11y_publisher(A11yRegistry& registry);

}  // namespace app
