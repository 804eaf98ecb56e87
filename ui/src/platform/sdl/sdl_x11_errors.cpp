#include "ui/src/platform/sdl/sdl_x11_errors.h"

#include <deque>
#include <mutex>
#include <optional>

// Last: Xlib's macros (None, Bool, Status) would rewrite names in the headers above.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

namespace ui::sdl {

namespace {

// Requests of a display whose errors are let go, first to last serial.
struct OutsideRange {
  Display* display = nullptr;
  unsigned long first = 0, last = 0;
};
// Ranges whose answers have all come back are dropped as new ones come; past this many the
// oldest go too, so a source that is never answered cannot make the list grow.
constexpr std::size_t kKeptRanges = 256;
constexpr unsigned long kOpen = static_cast<unsigned long>(-1);

struct Guard {
  std::mutex mutex;
  XErrorHandler previous = nullptr;
  XErrorHandler xlib = nullptr;
  std::deque<OutsideRange> outside;
  // The range of SDL's answer to a clipboard request, while it is being made.
  std::optional<OutsideRange> answering;
};

Guard& guard() {
  static Guard g;
  return g;
}

// A handler that passes on to one that came back to this one would go round for ever.
thread_local bool passing_on = false;

// Whether the X server gave `id` to this connection: every client's resources share the base
// and differ only under the mask the server sent at the connection's start.
bool own_resource(Display* display, XID id) {
  const xcb_setup_t* setup = xcb_get_setup(XGetXCBConnection(display));
  return setup != nullptr && (id & ~setup->resource_id_mask) == setup->resource_id_base;
}

bool outside_request(Display* display, unsigned long serial) {
  Guard& g = guard();
  std::lock_guard lock(g.mutex);
  for (const OutsideRange& r : g.outside)
    if (r.display == display && serial >= r.first && serial <= r.last) return true;
  return false;
}

int on_x_error(Display* display, XErrorEvent* error) {
  if (outside_request(display, error->serial)) return 0;
  const bool names_window = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (names_window && !own_resource(display, error->resourceid)) return 0;
  XErrorHandler next = nullptr;
  {
    Guard& g = guard();
    std::lock_guard lock(g.mutex);
    next = passing_on || g.previous == nullptr ? g.xlib : g.previous;
  }
  passing_on = true;
  const int result = next(display, error);
  passing_on = false;
  return result;
}

// A range is open while its requests are made: a round trip's error comes back within it.
void open_range(Guard& g, Display* display, unsigned long first) {
  const unsigned long answered = LastKnownRequestProcessed(display);
  std::erase_if(g.outside,
                [&](const OutsideRange& r) { return r.display == display && r.last < answered; });
  if (g.outside.size() >= kKeptRanges) g.outside.pop_front();
  g.outside.push_back({display, first, kOpen});
}

void close_range(Guard& g, Display* display, unsigned long first) {
  const unsigned long last = NextRequest(display) - 1;
  for (auto r = g.outside.rbegin(); r != g.outside.rend(); ++r) {
    if (r->display != display || r->first != first || r->last != kOpen) continue;
    r->last = last;
    break;
  }
}

void close_answer(Guard& g) {
  if (!g.answering) return;
  close_range(g, g.answering->display, g.answering->first);
  g.answering.reset();
}

}  // namespace

void guard_x11_errors() {
  // Handing Xlib no handler puts its own back, and the next call gives it.
  const XErrorHandler current = XSetErrorHandler(nullptr);
  const XErrorHandler xlib = XSetErrorHandler(on_x_error);
  Guard& g = guard();
  std::lock_guard lock(g.mutex);
  g.xlib = xlib;
  if (current == on_x_error) return;
  g.previous = current;
  // A display opened since may have the address of one that closed.
  g.outside.clear();
  g.answering.reset();
}

OutsideRequests::OutsideRequests(_XDisplay* display)
    : display_(display), first_(NextRequest(display)) {
  Guard& g = guard();
  std::lock_guard lock(g.mutex);
  open_range(g, display_, first_);
}

OutsideRequests::~OutsideRequests() {
  Guard& g = guard();
  std::lock_guard lock(g.mutex);
  close_range(g, display_, first_);
}

void x11_event_heard(_XDisplay* display, int type) {
  Guard& g = guard();
  std::lock_guard lock(g.mutex);
  close_answer(g);
  if (type != SelectionRequest) return;
  g.answering = OutsideRange{display, NextRequest(display), kOpen};
  open_range(g, display, g.answering->first);
}

void x11_events_answered() {
  Guard& g = guard();
  std::lock_guard lock(g.mutex);
  close_answer(g);
}

}  // namespace ui::sdl
