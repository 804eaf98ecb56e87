/*
 * Speaks the source side of XDND to one target window from the calling thread. Drag messages are
 * built as five longs and pass through queue(), which leaves them in Xlib's buffer until a flush.
 * Nothing is read in the background: after offer(), the test has to call serve() for the target's
 * requests to be answered and its replies recorded.
 */
#include "ui/tests/support/x11_drag_source.h"

#include <X11/Xatom.h>

namespace ui::testing {

X11DragSource::X11DragSource(::Window target) : display_(XOpenDisplay(nullptr)), target_(target) {
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
}

X11DragSource::~X11DragSource() {
  if (window_ != 0) XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

// The top byte of the second long is the protocol version, 5, and its low bit stays clear because
// there is no type list to read. Types after the third are dropped, and unused slots stay 0.
void X11DragSource::enter(const std::vector<std::string>& types) {
  std::array<long, 5> data{long(window_), 5L << 24, 0, 0, 0};
  for (std::size_t i = 0; i < types.size() && i < 3; ++i)
    data[2 + i] = long(atom(types[i].c_str()));
  send("XdndEnter", data);
}

void X11DragSource::enter_listing(const std::vector<long>& list, std::array<long, 3> named) {
  // Written before the message on the same connection, so the target finds the list when it reads
  // it.
  XChangeProperty(display_, window_, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
  send("XdndEnter", {long(window_), (5L << 24) | 1, named[0], named[1], named[2]});
}

// XDND wants root coordinates packed in one long, x in the high half. With the target at (100,
// 50), the point (20, 5) gives (120 << 16) | 55. The origin is kept from the first call, so the
// target must not move afterwards.
std::array<long, 5> X11DragSource::position(int x, int y) {
  if (!placed_) {
    ::Window child = 0;
    XTranslateCoordinates(display_, target_, DefaultRootWindow(display_), 0, 0, &target_x_,
                          &target_y_, &child);
    placed_ = true;
  }
  return {long(window_), 0, (long(target_x_ + x) << 16) | long(target_y_ + y), CurrentTime,
          long(atom("XdndActionCopy"))};
}

void X11DragSource::move(int x, int y) { send("XdndPosition", position(x, y)); }

void X11DragSource::moves(const std::vector<std::array<int, 2>>& points) {
  for (const auto& [x, y] : points) queue("XdndPosition", position(x, y));
  XFlush(display_);
}

void X11DragSource::leave() { send("XdndLeave", {long(window_), 0, 0, 0, 0}); }

void X11DragSource::drop() { send("XdndDrop", {long(window_), 0, CurrentTime, 0, 0}); }

void X11DragSource::send(const char* message, std::array<long, 5> data) {
  queue(message, data);
  XFlush(display_);
}

void X11DragSource::queue(const char* message, std::array<long, 5> data) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = display_;
  e.xclient.window = target_;
  e.xclient.message_type = atom(message);
  e.xclient.format = 32;
  for (std::size_t i = 0; i < data.size(); ++i) e.xclient.data.l[i] = data[i];
  // With an empty event mask the server delivers the event to the client that created the target
  // window.
  XSendEvent(display_, target_, False, NoEventMask, &e);
}

// Goes out without any request or property write; passing None as `property` makes it read as a
// refusal.
void X11DragSource::send_selection_reply(const char* selection, Atom target, Atom property) {
  XEvent e{};
  e.xselection.type = SelectionNotify;
  e.xselection.requestor = target_;
  e.xselection.selection = atom(selection);
  e.xselection.target = target;
  e.xselection.property = property;
  e.xselection.time = CurrentTime;
  XSendEvent(display_, target_, False, NoEventMask, &e);
  XSync(display_, False);
}

void X11DragSource::close_window() {
  XDestroyWindow(display_, window_);
  XSync(display_, False);
  // Keeps the destructor from destroying the window twice; messages sent after this name 0 as
  // their source.
  window_ = 0;
}

void X11DragSource::offer(std::string uri_list) {
  offered_ = std::move(uri_list);
  XSetSelectionOwner(display_, atom("XdndSelection"), window_, CurrentTime);
  XSync(display_, False);
}

// Handles what has already arrived and returns without waiting, so a test calls it repeatedly
// while the target works.
void X11DragSource::serve() {
  const Atom status = atom("XdndStatus"), finished = atom("XdndFinished");
  while (XPending(display_) > 0) {
    XEvent e;
    XNextEvent(display_, &e);
    if (e.type == ClientMessage && e.xclient.message_type == status)
      statuses.push_back((e.xclient.data.l[1] & 1) != 0);
    if (e.type == ClientMessage && e.xclient.message_type == finished)
      finishes.push_back((e.xclient.data.l[1] & 1) != 0);
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = r.requestor;
    answer.xselection.selection = r.selection;
    answer.xselection.target = r.target;
    answer.xselection.time = r.time;
    // Stays None, a refusal, for a target other than "text/uri-list".
    answer.xselection.property = None;
    if (r.target == atom("text/uri-list")) {
      XChangeProperty(display_, r.requestor, r.property, r.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered_.data()),
                      int(offered_.size()));
      answer.xselection.property = r.property;
    }
    // Sent after the property is written, since the requestor reads it on getting this event.
    XSendEvent(display_, r.requestor, False, NoEventMask, &answer);
    XFlush(display_);
  }
}

}  // namespace ui::testing
