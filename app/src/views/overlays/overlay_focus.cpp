#include "app/src/views/overlays/overlay_focus.h"

#include "app/src/core/root.h"
#include "app/src/views/overlays/history_overlay.h"
#include "app/src/views/palette/palette_commands.h"
#include "app/src/views/palette/palette_view.h"
#include "app/src/views/plugins/plugin_commands.h"
#include "app/src/views/plugins/provider_commands.h"
#include "app/src/views/schedules/schedule_commands.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

struct OverlayKeys {
  Overlay overlay;
  std::string_view name;
  std::string_view context;
};

// clang-format off
constexpr OverlayKeys kOverlayKeys[] = {
    {Overlay::Settings, "settings", "Settings"},
    {Overlay::History, "history", "History"},
    {Overlay::Shortcuts, "shortcuts", "Shortcuts"},
    {Overlay::Plugins, "plugins", "Plugins"},
    {Overlay::Mcp, "mcp", "Mcp"},
    {Overlay::Memory, "memory", "Memory"},
    {Overlay::Updates, "updates", "Updates"},
    {Overlay::Remote, "remote", "Remote"},
    {Overlay::Providers, "providers", "Providers"},
    {Overlay::Schedules, "schedules", "Schedules"},
    {Overlay::Palette, "palette", "Palette"},
};
// clang-format on
static_assert(std::size(kOverlayKeys) == kOverlayCount);
static_assert([] {
  for (std::size_t i = 0; i < kOverlayCount; ++i)
    if (static_cast<std::size_t>(kOverlayKeys[i].overlay) != i) return false;
  return true;
}());

// The element an opened overlay moves the keyboard to: its search field when it has one drawn,
// else its own focus handle.
ui::FocusHandle take_target(Root& root, Overlay o, ui::Window& window) {
  if (o == Overlay::Palette)
    if (const PaletteField* field = palette_field(root, window.app()))
      return field->field.read(window.app()).focus_handle;
  if (const auto& history = root.view.overlays.history.entity; o == Overlay::History && history)
    if (const auto& field = history->read(window.app()).field)
      return field->field.read(window.app()).focus_handle;
  if (o == Overlay::Providers)
    if (auto field = providers_focus_target(root, window.app())) return *field;
  if (o == Overlay::Plugins)
    if (auto field = plugins_focus_target(root, window.app())) return *field;
  if (o == Overlay::Schedules)
    if (auto field = schedules_focus_target(root, window.app())) return *field;
  return root.view.overlays.slot(o).focus;
}

void take(Root& root, Overlay o, ui::Window& window) {
  OverlaySlot& slot = root.view.overlays.slot(o);
  const ui::FocusHandle target = take_target(root, o, window);
  if (const auto focused = window.focused(); focused && *focused != target) slot.saved = *focused;
  target.focus(window);
}

void restore(Root& root, Overlay o, ui::Window& window) {
  OverlaySlot& slot = root.view.overlays.slot(o);
  const ui::FocusHandle& home = root.view.composer.root_focus;
  // An element that was not in the last frame is gone (a field dropped meanwhile).
  if (auto saved = std::exchange(slot.saved, std::nullopt);
      saved && window.focus_ancestor_of(home.id(), saved->id())) {
    saved->focus(window);
    return;
  }
  // Closing the settings panel with nothing remembered gives the keyboard to the composer.
  if (o == Overlay::Settings && root.view.composer.field)
    return focus_text_field(*root.view.composer.field, window);
  home.focus(window);
}

}  // namespace

std::optional<Overlay> overlay_named(std::string_view name) {
  for (const OverlayKeys& k : kOverlayKeys)
    if (k.name == name) return k.overlay;
  return std::nullopt;
}

ui::Div overlay_keyboard(ui::Div panel, A11yRegistry& controls, Overlay overlay,
                         const ui::FocusHandle& focus) {
  // Stacked in the order of their kind: the uppermost one drawn holds the keyboard, wherever
  // its render comes in the frame.
  hold_keyboard_in(controls, focus, static_cast<std::uint32_t>(overlay));
  // A press on the panel's empty space leaves the keyboard where it was inside the panel.
  return std::move(panel)
      .key_context(kOverlayKeys[static_cast<std::size_t>(overlay)].context)
      .track_focus(focus)
      .keep_focus_within();
}

ui::Div overlay_keyboard(ui::Div panel, Root& root, Overlay overlay) {
  return overlay_keyboard(std::move(panel), *root.view.a11y, overlay,
                          root.view.overlays.slot(overlay).focus);
}

void move_overlay_focus(Root& root, Overlay o, ui::Window& window) {
  const auto move = std::exchange(root.view.overlays.slot(o).request, std::nullopt);
  if (move == OverlayFocusMove::Take) take(root, o, window);
  if (move == OverlayFocusMove::Restore) restore(root, o, window);
}

void apply_overlay_focus(Root& root, ui::Window& window) {
  for (const OverlayFocusMove move : {OverlayFocusMove::Restore, OverlayFocusMove::Take}) {
    for (std::size_t i = 0; i < kOverlayCount; ++i) {
      const auto o = static_cast<Overlay>(i);
      // The palette's moves were made at the start of the frame, before the entry it ran.
      if (o == Overlay::Palette || root.view.overlays.slots[i].request != move) continue;
      move_overlay_focus(root, o, window);
    }
  }
}

}  // namespace app
