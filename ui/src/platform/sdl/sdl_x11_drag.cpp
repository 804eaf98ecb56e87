#include "ui/src/platform/sdl/sdl_x11_drag.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "ui/src/platform/sdl/sdl_x11_drag_lists.h"
#include "ui/src/platform/sdl/sdl_x11_errors.h"

// SDL's window-manager header brings Xlib in on X11, whose macros (None, Bool) come last.
#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include "ui/src/platform/sdl/sdl_x11_drag_wire.h"

namespace ui::sdl {

namespace {

const XEvent* x11_event(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11)
    return nullptr;
  return &e.syswm.msg->msg.x11.event;
}

// Keeps SDL's copies of the X events from the event queue, all but the drag's, so that reading
// the drags wakes the window for nothing else. SDL goes on to answer each event it copied here,
// another program's request for the clipboard too.
int keep_drag_events(void*, SDL_Event* e) {
  if (e->type != SDL_SYSWMEVENT) return 1;
  const XEvent* x = x11_event(*e);
  if (x != nullptr) x11_event_heard(x->xany.display, x->type);
  return x != nullptr && drag_event(*x) ? 1 : 0;
}

// Again at each start of SDL's events, which forgets both.
void watch_drag_events() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_EventFilter existing = nullptr;
  void* data = nullptr;
  if (SDL_GetEventFilter(&existing, &data) == SDL_FALSE)
    SDL_SetEventFilter(keep_drag_events, nullptr);
}

std::string host_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

struct XFreeing {
  void operator()(unsigned char* data) const { XFree(data); }
};
using XData = std::unique_ptr<unsigned char, XFreeing>;

}  // namespace

struct X11DropTarget::State {
  Display* display = nullptr;
  Window window = 0;
  DragAtoms atoms;
  std::string host = host_name();
  // The drag that entered, by its source's window, and the protocol's version it speaks.
  Window source = 0;
  long version = 0;
  bool files = false;
  // The source of the drop whose files the window asked for.
  Window dropping = 0;

  // A message of the protocol to `to`, which names this window first.
  void send(Window to, Atom type, long l1, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = display;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(window);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[4] = l4;
    const OutsideRequests outside(display);
    XSendEvent(display, to, False, NoEventMask, &e);
    XFlush(display);
  }
  void finish(Window to, bool accepted) { send(to, atoms.finished, accepted ? 1 : 0, 0); }

  // Whether the source's own list of types names files: only its first kDragTypesRead are read.
  bool source_lists_files() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int read = 0;
    {
      const OutsideRequests outside(display);
      read = XGetWindowProperty(display, source, atoms.type_list, 0, long(kDragTypesRead), False,
                                XA_ATOM, &type, &format, &count, &after, &data);
    }
    const XData held(data);
    return read == Success && lists_type(format, data, count, atoms.uri_list);
  }

  std::optional<X11DragMessage> enter(const XClientMessageEvent& m) {
    source = static_cast<Window>(m.data.l[0]);
    version = (m.data.l[1] >> 24) & 0xff;
    dropping = 0;
    files = false;
    for (int i = 2; i < 5; ++i) files = files || static_cast<Atom>(m.data.l[i]) == atoms.uri_list;
    if (!files && (m.data.l[1] & 1) != 0) files = source_lists_files();
    return x11_drag::Entered{files};
  }

  bool from_source(const XClientMessageEvent& m) const {
    return source != 0 && static_cast<Window>(m.data.l[0]) == source;
  }

  std::optional<X11DragMessage> move(const XClientMessageEvent& m) {
    if (!from_source(m)) return std::nullopt;
    // Accepted as a copy, and asked for every move: the window marks where the files are.
    send(source, atoms.status, files ? 3 : 2, files ? long(atoms.action_copy) : long(None));
    // The pointer comes in the screen's coordinates.
    const int root_x = static_cast<int>((m.data.l[2] >> 16) & 0xffff);
    const int root_y = static_cast<int>(m.data.l[2] & 0xffff);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, DefaultRootWindow(display), window, root_x, root_y, &x, &y,
                          &child);
    return x11_drag::Moved{x, y};
  }

  std::optional<X11DragMessage> leave(const XClientMessageEvent& m) {
    if (!from_source(m)) return std::nullopt;
    source = 0;
    return x11_drag::Ended{};
  }

  std::optional<X11DragMessage> drop(const XClientMessageEvent& m) {
    if (!from_source(m)) return std::nullopt;
    const Window from = std::exchange(source, 0);
    if (!files) {
      finish(from, false);
      return x11_drag::Ended{};
    }
    const Time time = version >= 1 ? static_cast<Time>(m.data.l[2]) : CurrentTime;
    XConvertSelection(display, atoms.selection, atoms.uri_list, atoms.dropped, window, time);
    XFlush(display);
    dropping = from;
    return x11_drag::Ended{};
  }

  // The source's answer to the request for the files of its drop.
  std::optional<X11DragMessage> reply(const XSelectionEvent& s) {
    if (dropping == 0 || s.selection != atoms.selection || s.target != atoms.uri_list ||
        (s.property != None && s.property != atoms.dropped))
      return std::nullopt;
    const Window from = std::exchange(dropping, 0);
    std::vector<std::filesystem::path> names;
    if (s.property != None) names = dropped_files();
    finish(from, !names.empty());
    if (names.empty()) return std::nullopt;
    return x11_drag::Dropped{std::move(names)};
  }

  std::vector<std::filesystem::path> dropped_files() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int read =
        XGetWindowProperty(display, window, atoms.dropped, 0, long(kDropListMaxBytes / 4), True,
                           AnyPropertyType, &type, &format, &count, &after, &data);
    const XData held(data);
    if (read != Success || data == nullptr) return {};
    if (after > 0) {
      XDeleteProperty(display, window, atoms.dropped);
      std::fprintf(stderr, "sdl: a drop of files was refused: its list is larger than %zu MB\n",
                   kDropListMaxBytes >> 20);
      return {};
    }
    if (format != 8) return {};
    return files_of_uri_list({reinterpret_cast<const char*>(data), count}, host);
  }
};

X11DropTarget::X11DropTarget(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11DropTarget::~X11DropTarget() { release_drags(state_->display, state_->window); }

std::unique_ptr<X11DropTarget> X11DropTarget::attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  watch_drag_events();
  auto state = std::make_unique<State>();
  state->display = info.info.x11.display;
  state->window = info.info.x11.window;
  state->atoms = take_drags(state->display, state->window);
  return std::make_unique<X11DropTarget>(std::move(state));
}

std::optional<X11DragMessage> X11DropTarget::read(const SDL_Event& event) {
  const XEvent* x = x11_event(event);
  State& s = *state_;
  if (x == nullptr || x->xany.window != s.window) return std::nullopt;
  if (x->type == SelectionNotify) return s.reply(x->xselection);
  if (x->type != ClientMessage || x->xclient.format != 32) return std::nullopt;
  const XClientMessageEvent& m = x->xclient;
  const DragAtoms& a = s.atoms;
  if (m.message_type == a.taken_enter) return s.enter(m);
  if (m.message_type == a.taken_position) return s.move(newest_position(m));
  if (m.message_type == a.taken_leave) return s.leave(m);
  if (m.message_type == a.taken_drop) return s.drop(m);
  return std::nullopt;
}

}  // namespace ui::sdl
