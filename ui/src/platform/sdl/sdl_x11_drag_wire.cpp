#include <deque>
#include <iterator>
#include <mutex>
#include <vector>

#include "ui/src/platform/sdl/sdl_x11_drag_wire.h"
// Xlib's hooks into its reading of the connection; its min and max macros go at once.
#include <X11/Xatom.h>
#include <X11/Xlibint.h>
#undef min
#undef max

namespace ui::sdl {

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// Positions that came one after another with nothing else of the drag between them: the first
// is in the queue with the run's tag, the newest replaces it when the window reads it.
struct Run {
  long tag = 0;
  XClientMessageEvent newest{};
};

struct Target {
  Window window = 0;
  std::deque<Run> runs;
  // Whether the next position joins the newest run: not once the window read it, nor after a
  // message of another kind.
  bool open = false;
};

// Xlib reads the connection on whatever thread asks, with the display locked; nothing here
// calls Xlib while holding the mutex but Xlib's own converters.
struct Wire {
  std::mutex mutex;
  Display* display = nullptr;
  DragAtoms atoms;
  WireToEvent client_message = nullptr, selection_notify = nullptr;
  std::vector<Target> targets;
  long next_tag = 0;

  Target* target(Window window) {
    for (Target& t : targets)
      if (t.window == window) return &t;
    return nullptr;
  }
};

Wire& wire() {
  static Wire w;
  return w;
}

// Answers whether Xlib queues the event, as its converters do.
Bool read_client_message(Display* display, XEvent* event, xEvent* raw) {
  Wire& w = wire();
  std::lock_guard lock(w.mutex);
  if (w.client_message == nullptr || !w.client_message(display, event, raw)) return False;
  if (display != w.display) return True;
  const DragAtoms& a = w.atoms;
  XClientMessageEvent& m = event->xclient;
  // The queue's names for the drag's messages are given here only: one another program sends
  // under them is no message.
  for (const Atom taken : {a.taken_enter, a.taken_position, a.taken_leave, a.taken_drop})
    if (m.message_type == taken) m.message_type = None;
  Target* t = w.target(m.window);
  if (t == nullptr) return True;
  if (m.message_type == a.position) {
    m.message_type = a.taken_position;
    if (t->open) {
      m.data.l[1] = t->runs.back().tag;
      t->runs.back().newest = m;
      return False;
    }
    m.data.l[1] = ++w.next_tag;
    t->runs.push_back({m.data.l[1], m});
    t->open = true;
    return True;
  }
  const Atom taken = m.message_type == a.enter   ? a.taken_enter
                     : m.message_type == a.leave ? a.taken_leave
                     : m.message_type == a.drop  ? a.taken_drop
                                                 : None;
  if (taken != None) {
    m.message_type = taken;
    t->open = false;
  }
  return True;
}

// SDL takes a reply naming the type it chose for a drop as the drop, and a drag it never heard
// of leaves that type none: a reply without a target would be read as one.
Bool read_selection_notify(Display* display, XEvent* event, xEvent* raw) {
  Wire& w = wire();
  std::lock_guard lock(w.mutex);
  if (w.selection_notify == nullptr || !w.selection_notify(display, event, raw)) return False;
  if (display == w.display && event->xselection.target == None)
    event->xselection.target = w.atoms.no_target;
  return True;
}

}  // namespace

DragAtoms take_drags(Display* display, Window window) {
  static const char* const kNames[] = {"XdndAware",
                                       "XdndEnter",
                                       "XdndPosition",
                                       "XdndLeave",
                                       "XdndDrop",
                                       "XdndStatus",
                                       "XdndFinished",
                                       "XdndSelection",
                                       "XdndTypeList",
                                       "text/uri-list",
                                       "XdndActionCopy",
                                       "_QUELVARINE_DRAG_ENTER",
                                       "_QUELVARINE_DRAG_POSITION",
                                       "_QUELVARINE_DRAG_LEAVE",
                                       "_QUELVARINE_DRAG_DROP",
                                       "_QUELVARINE_DROPPED",
                                       "_QUELVARINE_NO_TARGET"};
  Atom atoms[std::size(kNames)] = {};
  XInternAtoms(display, const_cast<char**>(kNames), static_cast<int>(std::size(kNames)), False,
               atoms);
  const DragAtoms a{atoms[0],  atoms[1],  atoms[2],  atoms[3],  atoms[4],  atoms[5],
                    atoms[6],  atoms[7],  atoms[8],  atoms[9],  atoms[10], atoms[11],
                    atoms[12], atoms[13], atoms[14], atoms[15], atoms[16]};
  // The protocol's version the window speaks, where sources look for it.
  const long version = 5;
  XChangeProperty(display, window, a.aware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
  const WireToEvent client_message = XESetWireToEvent(display, ClientMessage, read_client_message);
  const WireToEvent selection_notify =
      XESetWireToEvent(display, SelectionNotify, read_selection_notify);
  Wire& w = wire();
  std::lock_guard lock(w.mutex);
  // A connection not read through here before (SDL opens one at each start of its video).
  if (client_message != read_client_message) {
    w.display = display;
    w.client_message = client_message;
    w.selection_notify = selection_notify;
    w.targets.clear();
  }
  w.atoms = a;
  if (w.target(window) == nullptr) w.targets.push_back({window, {}, false});
  return a;
}

void release_drags(Display* display, Window window) {
  Wire& w = wire();
  std::lock_guard lock(w.mutex);
  if (display != w.display) return;
  std::erase_if(w.targets, [&](const Target& t) { return t.window == window; });
}

bool drag_event(const XEvent& event) {
  Wire& w = wire();
  std::lock_guard lock(w.mutex);
  const DragAtoms& a = w.atoms;
  if (a.selection == None) return false;
  if (event.type == SelectionNotify) return event.xselection.selection == a.selection;
  if (event.type != ClientMessage) return false;
  const Atom type = event.xclient.message_type;
  return type == a.taken_enter || type == a.taken_position || type == a.taken_leave ||
         type == a.taken_drop;
}

XClientMessageEvent newest_position(const XClientMessageEvent& first) {
  Wire& w = wire();
  std::lock_guard lock(w.mutex);
  Target* t = w.target(first.window);
  if (t == nullptr) return first;
  // Runs older than this one lost their first to a full queue.
  while (!t->runs.empty() && t->runs.front().tag < first.data.l[1]) t->runs.pop_front();
  if (t->runs.empty() || t->runs.front().tag != first.data.l[1]) return first;
  const XClientMessageEvent newest = t->runs.front().newest;
  t->runs.pop_front();
  if (t->runs.empty()) t->open = false;
  return newest;
}

}  // namespace ui::sdl
