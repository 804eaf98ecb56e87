#pragma once
// The focus moves the overlays' openings and closings asked for, made at the next frame: an
// opening remembers where the keyboard was and moves it into the overlay; a closing gives it back
// there, or to the root when nothing was remembered or the element is no longer drawn.
#include "app/src/core/overlays_state.h"
#include "ui/src/div.h"

#include <optional>
#include <string_view>

namespace ui {
class Window;
}  // namespace ui

namespace app {

struct A11yRegistry;
struct Root;

// The overlay whose panel has this element id ("mcp"), if any.
std::optional<Overlay> overlay_named(std::string_view name);
// The panel of an open overlay carries the overlay's key context ("Mcp"), in which escape runs
// its close action, tracks the overlay's own focus handle, keeps Tab's moves inside it, and
// leaves the keyboard where it was inside it when a press lands on its empty space.
ui::Div overlay_keyboard(ui::Div panel, Root& root, Overlay overlay);
// The same for an overlay that tracks a handle of its own, in the window's registry.
ui::Div overlay_keyboard(ui::Div panel, A11yRegistry& controls, Overlay overlay,
                         const ui::FocusHandle& focus);

// The move the overlay's opening or closing asked for, if any: the opened overlay takes the
// keyboard, remembering where it was; the closed one gives it back there while that element is
// still drawn, else to the window (from the settings panel, to the composer).
void move_overlay_focus(Root& root, Overlay o, ui::Window& window);
// Every closing first, so that an opener that closed another overlay remembers the element the
// keyboard had before either of them; the palette's moves are made at the start of the frame.
void apply_overlay_focus(Root& root, ui::Window& window);

}  // namespace app
