#pragma once
// Files dragged from another program over the window and dropped on it, by the X drag-and-drop
// protocol, which the window answers itself (SDL's answer trusts whatever a message names; see
// sdl_x11_drag_wire.h). Any client can send these messages: only the drag that entered is
// answered, its positions once for all that came while the window was busy, and a drop is taken
// only from that drag's source, as the reply to the window's own request for its files.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace ui::sdl {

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
// The files of a drop on the window.
struct Dropped {
  std::vector<std::filesystem::path> files;
};
}  // namespace x11_drag
using X11DragMessage =
    std::variant<x11_drag::Entered, x11_drag::Moved, x11_drag::Ended, x11_drag::Dropped>;

class X11DropTarget {
 public:
  // The target for `window`; none when it is no X11 window.
  static std::unique_ptr<X11DropTarget> attach(SDL_Window* window);
  struct State;
  explicit X11DropTarget(std::unique_ptr<State> state);
  ~X11DropTarget();
  X11DropTarget(const X11DropTarget&) = delete;
  X11DropTarget& operator=(const X11DropTarget&) = delete;

  // What `event` says of a drag over the window, answered as the protocol asks; none for any
  // other event, and for a message that is not the drag's.
  std::optional<X11DragMessage> read(const SDL_Event& event);

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ui::sdl
