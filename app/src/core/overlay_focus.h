#pragma once
// Where the keyboard goes when an overlay opens and comes back to when it closes. An opener asks
// for "take" and a closer for "restore"; the next frame start applies the requests in the
// table's fixed order: taking saves the element that had the focus and moves it to the
// overlay's search field, else to the overlay's own focus handle; restoring gives it back to
// the saved element, else to the root.
#include "ui/src/focus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace ui {
class Window;
}  // namespace ui

namespace app {

struct Root;

// In the order the frame start applies their requests.
enum class OverlayFocus : std::uint8_t {
  Palette,
  History,
  Shortcuts,
  Settings,
  Plugins,
  Mcp,
  Updates,
  Remote,
  Providers,
  Schedules,
};
inline constexpr std::size_t kOverlayFocusCount = 10;

enum class FocusRequest : std::uint8_t { Take, Restore };

struct OverlayFocusSlot {
  std::optional<FocusRequest> request;
  std::optional<ui::FocusHandle> saved;
  // What the overlay's panel tracks when it has no field to take the keyboard.
  ui::FocusHandle own = ui::FocusHandle::create();
};

struct OverlayFocusTable {
  std::array<OverlayFocusSlot, kOverlayFocusCount> slots;
  OverlayFocusSlot& operator[](OverlayFocus o) { return slots[static_cast<std::size_t>(o)]; }
  const OverlayFocusSlot& operator[](OverlayFocus o) const {
    return slots[static_cast<std::size_t>(o)];
  }
};

void request_overlay_focus(Root& root, OverlayFocus overlay, FocusRequest request);
// The handle an overlay's panel tracks (key context and all) when it has no field of its own.
const ui::FocusHandle& overlay_focus_handle(const Root& root, OverlayFocus overlay);
// The frame start's step: every pending request taken and applied, in the table's order.
void apply_overlay_focus_requests(Root& root, ui::Window& window);

}  // namespace app
