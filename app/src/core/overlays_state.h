#pragma once
// What the root keeps for the modal overlays beside the model's open flags: for each overlay its
// own focus handle, where the keyboard was before it opened, and the focus move its opening or
// closing asks the next frame to make.
#include "app/src/model/overlay_records.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"
#include "ui/src/subscription.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace app {

// Take: move the keyboard into the overlay; Restore: give it back.
enum class OverlayFocusMove : std::uint8_t { Take, Restore };

// An overlay that is a view of its own makes its focus handle, and its slot holds that one.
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
  // The updates overlay and the root's subscription to what the person does there.
  std::optional<ui::Entity<UpdatesOverlay>> updates;
  std::optional<ui::Subscription> updates_events;
  // The remote-control dialog and the root's subscription to what the person does there.
  std::optional<ui::Entity<RemoteOverlay>> remote;
  std::optional<ui::Subscription> remote_events;
  // The shortcuts overlay and the root's subscription to its asking to be closed, made on the
  // first frame.
  std::optional<ui::Entity<ShortcutsOverlay>> shortcuts;
  std::optional<ui::Subscription> shortcuts_dismissed;
  // The history overlay and the root's subscription to what the person does in it.
  std::optional<ui::Entity<HistoryOverlay>> history;
  std::optional<ui::Subscription> history_events;
  // The settings panel and the root's subscription to what the person does there.
  std::optional<ui::Entity<SettingsOverlay>> settings;
  std::optional<ui::Subscription> settings_events;
  // The scheduled-tasks overlay and the root's subscription to what the person does there.
  std::optional<ui::Entity<SchedulesOverlay>> schedules;
  std::optional<ui::Subscription> schedules_events;
  // The memory panel and the root's subscription to what the person does there.
  std::optional<ui::Entity<MemoryOverlay>> memory;
  std::optional<ui::Subscription> memory_events;
  // The command palette and the root's subscription to what the person does in it.
  std::optional<ui::Entity<PaletteOverlay>> palette;
  std::optional<ui::Subscription> palette_events;
  // The plugins and skills panel and the root's subscription to what the person does there.
  std::optional<ui::Entity<PluginsPanel>> plugins;
  std::optional<ui::Subscription> plugins_events;
  // The MCP servers overlay and the root's subscription to what the person does there.
  std::optional<ui::Entity<McpOverlay>> mcp;
  std::optional<ui::Subscription> mcp_events;
  // The providers overlay and the root's subscription to what the person does there.
  std::optional<ui::Entity<ProvidersOverlay>> providers;
  std::optional<ui::Subscription> providers_events;

  OverlaySlot& slot(Overlay o) { return slots[static_cast<std::size_t>(o)]; }
  const OverlaySlot& slot(Overlay o) const { return slots[static_cast<std::size_t>(o)]; }
};

}  // namespace app
