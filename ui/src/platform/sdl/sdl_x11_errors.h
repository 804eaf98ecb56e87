#pragma once
// The X errors another program can cause: any client may send the window a message naming a
// window that does not exist, and a drag's source may close while the window answers it. Xlib's
// own handler ends the process on any error, so the window layer puts a handler of its own over
// it that lets those go and passes the application's own on.

struct _XDisplay;

namespace ui::sdl {

// Puts the window layer's X error handler over the current one (SDL's, which passes on to
// Xlib's): an error on a window of another client, or on a request of `OutsideRequests`, is let
// go; every other goes on to the handler it replaced. Called after each start of SDL's video,
// which puts back the handler it found when it stops.
void guard_x11_errors();

// The requests made on `display` while it lives answer another program's message (a drag's
// source, as the message names it): their errors are let go, also those that come back after
// it ended (an event sent to a window that has gone).
class OutsideRequests {
 public:
  explicit OutsideRequests(_XDisplay* display);
  ~OutsideRequests();
  OutsideRequests(const OutsideRequests&) = delete;
  OutsideRequests& operator=(const OutsideRequests&) = delete;

 private:
  _XDisplay* display_;
  unsigned long first_;
};

// SDL answers another program's request for the clipboard's text itself, once its event has
// passed the event filter: the filter tells of each event it sees, and the requests made from a
// clipboard request's event until the next event, or until `x11_events_answered`, are let go as
// those of `OutsideRequests` are (a requestor or property of no one's, or of the application's
// own range that it never made).
void x11_event_heard(_XDisplay* display, int type);
// SDL has answered every event it read: the requests from here on are the application's own.
void x11_events_answered();

}  // namespace ui::sdl
