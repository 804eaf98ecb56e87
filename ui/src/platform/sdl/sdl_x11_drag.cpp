#include "ui/src/platform/sdl/sdl_x11_drag.h"

#include <SDL.h>
// SDL's window-manager header brings Xlib in on X11, whose macros (None, Bool) come last.
#include <SDL_syswm.h>

#include <climits>

namespace ui::sdl {

namespace {

// The protocol's messages, interned once on the display the first one came from.
struct DragAtoms {
  Atom enter = 0, position = 0, leave = 0, drop = 0, type_list = 0, uri_list = 0;

  static const DragAtoms& of(Display* display) {
    static const DragAtoms atoms{
        XInternAtom(display, "XdndEnter", False),    XInternAtom(display, "XdndPosition", False),
        XInternAtom(display, "XdndLeave", False),    XInternAtom(display, "XdndDrop", False),
        XInternAtom(display, "XdndTypeList", False), XInternAtom(display, "text/uri-list", False)};
    return atoms;
  }
  bool names(Atom type) const {
    return type == enter || type == position || type == leave || type == drop;
  }
};

const XClientMessageEvent* client_message(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11)
    return nullptr;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  return x.type == ClientMessage ? &x.xclient : nullptr;
}

int keep_drag_messages(void*, SDL_Event* e) {
  if (e->type != SDL_SYSWMEVENT) return 1;
  const XClientMessageEvent* m = client_message(*e);
  return m != nullptr && DragAtoms::of(m->display).names(m->message_type) ? 1 : 0;
}

// Whether the drag offers files: among the three types the message names, or, when it has more,
// in the list its source keeps.
bool offers_files(const XClientMessageEvent& m, const DragAtoms& atoms) {
  if ((m.data.l[1] & 1) == 0) {
    for (int i = 2; i < 5; ++i)
      if (static_cast<Atom>(m.data.l[i]) == atoms.uri_list) return true;
    return false;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool files = false;
  if (XGetWindowProperty(m.display, static_cast<Window>(m.data.l[0]), atoms.type_list, 0,
                         LONG_MAX / 4, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    const Atom* types = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && format == 32; ++i)
      files = files || types[i] == atoms.uri_list;
    XFree(data);
  }
  return files;
}

}  // namespace

void watch_x11_drags() {
  static const bool once = [] {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_EventFilter existing = nullptr;
    void* data = nullptr;
    if (SDL_GetEventFilter(&existing, &data) == SDL_FALSE)
      SDL_SetEventFilter(keep_drag_messages, nullptr);
    return true;
  }();
  (void)once;
}

std::optional<X11DragMessage> read_x11_drag(const SDL_Event& event, std::uint64_t window) {
  const XClientMessageEvent* m = client_message(event);
  if (m == nullptr || static_cast<std::uint64_t>(m->window) != window) return std::nullopt;
  const DragAtoms& atoms = DragAtoms::of(m->display);
  if (m->message_type == atoms.enter) return x11_drag::Entered{offers_files(*m, atoms)};
  if (m->message_type == atoms.leave || m->message_type == atoms.drop) return x11_drag::Ended{};
  if (m->message_type != atoms.position) return std::nullopt;
  // The pointer comes in the screen's coordinates.
  const int root_x = static_cast<int>((m->data.l[2] >> 16) & 0xffff);
  const int root_y = static_cast<int>(m->data.l[2] & 0xffff);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(m->display, DefaultRootWindow(m->display), m->window, root_x, root_y, &x,
                        &y, &child);
  return x11_drag::Moved{x, y};
}

}  // namespace ui::sdl
