#pragma once
// What the root keeps for the modal overlays beside the model's open flags: for each overlay its
// own focus handle, where the keyboard was before it opened, and the focus move its opening or
// closing asks the next frame to make.
#include "app/src/model/overlay_records.h"
#include "ui/src/focus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace app {

// Take: move the keyboard into the overlay; Restore: give it back.
enum class OverlayFocusMove : std::uint8_t { Take, Restore };

struct OverlaySlot {
  ui::FocusHandle focus = ui::FocusHandle::create();
  std::optional<OverlayFocusMove> request;
  std::optional<ui::FocusHandle> saved;
};

struct OverlaysState {
  // The settings panel's section (a SettingsSection), kept across closing and opening.
  std::uint8_t settings_section = 0;
  std::array<OverlaySlot, kOverlayCount> slots;

  OverlaySlot& slot(Overlay o) { return slots[static_cast<std::size_t>(o)]; }
  const OverlaySlot& slot(Overlay o) const { return slots[static_cast<std::size_t>(o)]; }
};

}  // namespace app
