#pragma once
// Another program's end of the X drag-and-drop protocol, on a connection of its own: a window
// that offers types, sends the target the messages of a drag, owns the drag's selection to give
// the files of a drop, and keeps what the target answered. Also sends what no honest source
// would, for the tests of what the target lets go.
#include <array>
#include <string>
#include <vector>

// Before Xlib, whose macros (None, Bool) would otherwise rewrite names in the headers after it.
#include <X11/Xlib.h>

namespace ui::testing {

class X11DragSource {
 public:
  explicit X11DragSource(::Window target);
  ~X11DragSource();
  X11DragSource(const X11DragSource&) = delete;
  X11DragSource& operator=(const X11DragSource&) = delete;

  Display* display() const { return display_; }
  ::Window window() const { return window_; }
  ::Window target() const { return target_; }
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  // A drag of up to three types, named in the message itself.
  void enter(const std::vector<std::string>& types);
  // A drag whose types are the source's list (`list`, put on its window first), with `named`
  // the ones the message itself names.
  void enter_listing(const std::vector<long>& list, std::array<long, 3> named = {});
  // The pointer at (x, y) of the target window.
  void move(int x, int y);
  // The pointer at each point in turn, the messages sent at once.
  void moves(const std::vector<std::array<int, 2>>& points);
  void leave();
  void drop();
  // A message of the protocol to the target, its data as given (the first names the source).
  void send(const char* message, std::array<long, 5> data);
  // A reply to a request for a selection that the target never made, as any client can send.
  void send_selection_reply(const char* selection, Atom target, Atom property);
  // Closes the source's window, as a program that ends in the middle of a drag.
  void close_window();

  // The list of files a drop gives, as "text/uri-list" holds it; owns the drag's selection.
  void offer(std::string uri_list);
  // Reads what came: answers requests for the offered list, and keeps the target's answers.
  void serve();

  // The target's answers to positions (whether it takes the drag) and to drops (whether it
  // took the files), in the order they came.
  std::vector<bool> statuses, finishes;

 private:
  void queue(const char* message, std::array<long, 5> data);
  std::array<long, 5> position(int x, int y);

  Display* display_;
  ::Window target_;
  ::Window window_ = 0;
  // The target's place on the screen, asked once.
  bool placed_ = false;
  int target_x_ = 0, target_y_ = 0;
  std::string offered_;
};

}  // namespace ui::testing
