#pragma once
// The drag-and-drop messages sent to the window, taken from SDL as Xlib reads them off the
// connection: SDL's own answer reads the whole type list a message names, with a round trip per
// type, answers any window a message names, and takes a reply to a request it never made as a
// drop. Renamed before SDL sees them, the messages reach the window's own answer (sdl_x11_drag)
// in their place in the queue, and a run of positions that come faster than the window reads
// them is one message, the newest.
//
// Include last: Xlib's macros (None, Bool, Status) would rewrite names in the headers after it.
#include <X11/Xlib.h>

namespace ui::sdl {

// The protocol's atoms, and the names the window's messages take from the connection on.
struct DragAtoms {
  Atom aware = 0, enter = 0, position = 0, leave = 0, drop = 0, status = 0, finished = 0;
  Atom selection = 0, type_list = 0, uri_list = 0, action_copy = 0;
  // The messages as the queue holds them, and the window's property the dropped list comes in.
  Atom taken_enter = 0, taken_position = 0, taken_leave = 0, taken_drop = 0, dropped = 0;
  // What a reply to a conversion without a target is given as one, for SDL never to take it.
  Atom no_target = 0;
};

// From now on the drag's messages to `window` on `display` are renamed as they are read, and
// given the atoms for them; until `release_drags`.
DragAtoms take_drags(Display* display, Window window);
void release_drags(Display* display, Window window);

// Whether SDL's copy of `event` is one the window's answer reads: a drag's message as the queue
// names it, or a reply to a request for a drag's files.
bool drag_event(const XEvent& event);

// The newest position of the run that `first` (a taken position) began: only a run's first
// reaches the queue, and those after it replace what it says.
XClientMessageEvent newest_position(const XClientMessageEvent& first);

}  // namespace ui::sdl
