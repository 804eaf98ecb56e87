#pragma once
// What the root keeps for the modal overlays beside the model: the open flags the window owns,
// and for each overlay its own focus handle, where the keyboard was before it opened, and the
// focus move its opening or closing asks the next frame to make.
#include "ui/src/focus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace app {

// In the order they are stacked, the lowest first.
enum class Overlay : std::uint8_t {
  Settings,
  History,
  Shortcuts,
  Plugins,
  Mcp,
  Memory,
  Updates,
  Remote,
  Providers,
  Schedules,
};
inline constexpr std::size_t kOverlayCount = 10;

// Take: move the keyboard into the overlay; Restore: give it back.
enum class OverlayFocusMove : std::uint8_t { Take, Restore };

struct OverlaySlot {
  ui::FocusHandle focus = ui::FocusHandle::create();
  std::optional<OverlayFocusMove> request;
  std::optional<ui::FocusHandle> saved;
};

struct OverlaysState {
  bool shortcuts_open = false;
  bool settings_open = false;
  bool updates_open = false;
  bool providers_open = false;
  // The settings panel's section (a SettingsSection), kept across closing and opening.
  std::uint8_t settings_section = 0;
  std::array<OverlaySlot, kOverlayCount> slots;

  OverlaySlot& slot(Overlay o) { return slots[static_cast<std::size_t>(o)]; }
  const OverlaySlot& slot(Overlay o) const { return slots[static_cast<std::size_t>(o)]; }
};

}  // namespace app
