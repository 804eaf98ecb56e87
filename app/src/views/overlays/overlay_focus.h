#pragma once
// The focus moves the overlays' openings and closings asked for, made at the next frame: an
// opening remembers where the keyboard was and moves it into the overlay; a closing gives it back
// there, or to the root when nothing was remembered or the element is no longer drawn.
namespace ui {
class Window;
}  // namespace ui

namespace app {

struct Root;

// Every closing first, so that an opener that closed another overlay remembers the element the
// keyboard had before either of them.
void apply_overlay_focus(Root& root, ui::Window& window);

}  // namespace app
