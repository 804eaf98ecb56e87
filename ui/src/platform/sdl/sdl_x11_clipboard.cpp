#include "ui/src/platform/sdl/sdl_x11_clipboard.h"

#include <poll.h>

#include <chrono>
#include <climits>
#include <memory>
#include <string_view>

#include <fmt/format.h>

// Last: Xlib's macros (None, Bool, Status) would rewrite names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ui::sdl {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPieceWait = std::chrono::seconds(1);

// A connection of its own, so that the answers reach this reader and not SDL's event loop.
struct Connection {
  Display* display = XOpenDisplay(nullptr);
  Window window = 0;
  Connection() {
    if (!display) return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
  }
  ~Connection() {
    if (!display) return;
    if (window) XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Atom atom(const char* name) const { return XInternAtom(display, name, False); }

  // The next event for the window that `wanted` accepts, waiting at most kPieceWait.
  template <class F>
  bool next_event(XEvent& event, F wanted) {
    const auto deadline = Clock::now() + kPieceWait;
    for (;;) {
      while (XPending(display) > 0) {
        XNextEvent(display, &event);
        if (event.xany.window == window && wanted(event)) return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      ::poll(&fd, 1, static_cast<int>(left.count()));
    }
  }
};

struct Property {
  Atom type = None;
  std::string bytes;
};

// Reads and deletes the window's property (deleting it asks an incremental owner for more).
Property take_property(Connection& c, Atom property) {
  Property out;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.display, c.window, property, 0, LONG_MAX / 4, True, AnyPropertyType,
                         &out.type, &format, &count, &after, &data) != Success)
    return {};
  if (data) {
    out.bytes.assign(reinterpret_cast<const char*>(data),
                     count * static_cast<unsigned>(format / 8));
    XFree(data);
  }
  return out;
}

}  // namespace

namespace {

// The clipboard's value in `target`, taken whole even from an owner that sends it in pieces.
std::expected<std::optional<std::string>, std::string> clipboard_target(const char* target_name,
                                                                        std::string_view what) {
  Connection c;
  if (!c.display) return std::unexpected("the X display cannot be reached");
  const Atom clipboard = c.atom("CLIPBOARD"), wanted = c.atom(target_name), incr = c.atom("INCR"),
             target = c.atom("QUELVARINE_CLIPBOARD");
  if (XGetSelectionOwner(c.display, clipboard) == None) return std::nullopt;
  XConvertSelection(c.display, clipboard, wanted, target, c.window, CurrentTime);
  XEvent event;
  if (!c.next_event(event, [](const XEvent& e) { return e.type == SelectionNotify; }))
    return std::unexpected("the clipboard's owner did not answer");
  if (event.xselection.property == None) return std::nullopt;
  Property first = take_property(c, target);
  if (first.type != incr) {
    if (first.bytes.size() > kClipboardMaxBytes)
      return std::unexpected(fmt::format("the clipboard's {} is larger than 64 MB", what));
    return std::move(first.bytes);
  }
  // The incremental transfer: each piece is a new value of the property, an empty one the end.
  std::string bytes;
  for (;;) {
    if (!c.next_event(event, [&](const XEvent& e) {
          return e.type == PropertyNotify && e.xproperty.atom == target &&
                 e.xproperty.state == PropertyNewValue;
        }))
      return std::unexpected(fmt::format("the clipboard's owner stopped sending its {}", what));
    Property piece = take_property(c, target);
    if (piece.bytes.empty()) return bytes;
    if (bytes.size() + piece.bytes.size() > kClipboardMaxBytes)
      return std::unexpected(fmt::format("the clipboard's {} is larger than 64 MB", what));
    bytes += piece.bytes;
  }
}

}  // namespace

std::expected<std::optional<std::string>, std::string> x11_clipboard_text() {
  return clipboard_target("UTF8_STRING", "text");
}

std::expected<std::optional<std::string>, std::string> x11_clipboard_png() {
  return clipboard_target("image/png", "picture");
}

std::expected<std::optional<std::string>, std::string> x11_clipboard_uri_list() {
  return clipboard_target("text/uri-list", "file list");
}

}  // namespace ui::sdl
