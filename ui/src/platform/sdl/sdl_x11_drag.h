#pragma once
// A drag of files from another program, as the X drag-and-drop protocol tells the window under
// the pointer: SDL answers the protocol and reports only the drop, so the messages that say a
// drag came in, moved and went are read here from SDL's copies of the X events.
#include <cstdint>
#include <optional>
#include <variant>

union SDL_Event;

namespace ui::sdl {

// Keeps SDL's copies of the X events from the event queue, all but the drag-and-drop messages,
// so that reading the drags wakes the window for nothing else. Once per process.
void watch_x11_drags();

namespace x11_drag {
// A drag came over the window; whether what it carries includes files.
struct Entered {
  bool files = false;
};
// The pointer holding it moved to (x, y), in the window's own pixels.
struct Moved {
  int x = 0, y = 0;
};
// It left the window, or ended in a drop there.
struct Ended {};
}  // namespace x11_drag
using X11DragMessage = std::variant<x11_drag::Entered, x11_drag::Moved, x11_drag::Ended>;

// What `event` says of a drag over the X window `window`; none for any other event.
std::optional<X11DragMessage> read_x11_drag(const SDL_Event& event, std::uint64_t window);

}  // namespace ui::sdl
