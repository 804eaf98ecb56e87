#pragma once
// What the root keeps for the modal overlays beside the model's open flags: for each overlay its
// own focus handle, where the keyboard was before it opened, and the focus move its opening or
// closing asks the next frame to make.
#include "app/src/core/view_slot.h"
#include "app/src/model/overlay_records.h"
#include "ui/src/focus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace app {

// Take: move the keyboard into the overlay; Restore: give it back.
enum class OverlayFocusMove : std::uint8_t { Take, Restore };

// An overlay that is a view of its own makes its focus handle, and its slot holds that one; the
// palette moves the keyboard into its search field instead, so only its request and the element
// it remembers are used.
struct OverlaySlot {
  ui::FocusHandle focus = ui::FocusHandle::create();
  std::optional<OverlayFocusMove> request;
  std::optional<ui::FocusHandle> saved;
};

// The overlays that are views of their own, each in its folder.
struct UpdatesOverlay;
struct RemoteOverlay;
struct ShortcutsOverlay;
struct HistoryOverlay;
struct SettingsOverlay;
struct SchedulesOverlay;
struct MemoryOverlay;
struct PaletteOverlay;
struct PluginsPanel;
struct McpOverlay;
struct ProvidersOverlay;

struct OverlaysState {
  // The settings panel's section (a SettingsSection), kept across closing and opening.
  std::uint8_t settings_section = 0;
  std::array<OverlaySlot, kOverlayCount> slots;
  // The overlays that are views of their own, each with the root's subscription to what the
  // person does there; made on the first frame.
  ViewSlot<UpdatesOverlay> updates;
  ViewSlot<RemoteOverlay> remote;
  ViewSlot<ShortcutsOverlay> shortcuts;
  ViewSlot<HistoryOverlay> history;
  ViewSlot<SettingsOverlay> settings;
  ViewSlot<SchedulesOverlay> schedules;
  ViewSlot<MemoryOverlay> memory;
  ViewSlot<PaletteOverlay> palette;
  ViewSlot<PluginsPanel> plugins;
  ViewSlot<McpOverlay> mcp;
  ViewSlot<ProvidersOverlay> providers;

  OverlaySlot& slot(Overlay o) { return slots[static_cast<std::size_t>(o)]; }
  const OverlaySlot& slot(Overlay o) const { return slots[static_cast<std::size_t>(o)]; }
};

// An overlay's view, made on first use as own_view makes it; the overlay's focus slot then holds
// the handle the view made, so that the focus moves of its opening and closing reach it.
template <class X, class Owner, class Make, class OnEvent>
const ui::Entity<X>& own_overlay_view(OverlaysState& overlays, Overlay o, ViewSlot<X>& view,
                                      Make&& make, OnEvent on_event, ui::Window& window,
                                      ui::Context<Owner>& cx) {
  if (view.entity) return *view.entity;
  const ui::Entity<X>& made = own_view(view, make, std::move(on_event), window, cx);
  overlays.slot(o).focus = made.read(cx.app()).focus;
  return made;
}

}  // namespace app
