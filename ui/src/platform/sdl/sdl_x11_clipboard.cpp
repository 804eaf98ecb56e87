#include "ui/src/platform/sdl/sdl_x11_clipboard.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/src/try.h"

// Last: Xlib's macros (None, Bool, Status) would rewrite names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ui::sdl {

namespace {

using Clock = std::chrono::steady_clock;

enum class Wait { Got, Silent, Late, Cancelled };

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
};

struct Property {
  Atom type = None;
  std::string bytes;        // formats 8 and 16
  std::vector<long> items;  // format 32, which Xlib hands over as longs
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
    if (format == 32) {
      const auto* longs = reinterpret_cast<const long*>(data);
      out.items.assign(longs, longs + count);
    } else {
      out.bytes.assign(reinterpret_cast<const char*>(data),
                       count * static_cast<unsigned>(format / 8));
    }
    XFree(data);
  }
  return out;
}

std::string duration_text(std::chrono::milliseconds d) {
  if (d.count() % 1000 == 0) return fmt::format("{} s", d.count() / 1000);
  return fmt::format("{} ms", d.count());
}

// Why a form was not read; `final` when nothing more is asked of the owner.
struct Failure {
  std::string why;
  bool final = true;
  bool cancelled = false;
};

// One read of the clipboard: every request it makes waits for the owner at most a piece's time,
// and none past the end of the whole read.
class Reader {
 public:
  Reader(const ClipboardLimits& limits, int cancel)
      : limits_(limits), end_(Clock::now() + limits.whole), cancel_(cancel) {}

  bool connected() const { return c_.display != nullptr; }
  bool owned() const { return XGetSelectionOwner(c_.display, c_.atom("CLIPBOARD")) != None; }

  // The forms the owner offers; none when it does not say (then each form is asked for).
  std::expected<std::optional<std::vector<Atom>>, Failure> targets() {
    const Atom property = TRY(ask("TARGETS"));
    if (property == None) return std::nullopt;
    Property list = take_property(c_, property);
    if (list.items.empty()) return std::nullopt;
    return std::vector<Atom>(list.items.begin(), list.items.end());
  }

  bool offers(const std::optional<std::vector<Atom>>& offered, const char* target) const {
    return !offered || std::ranges::find(*offered, c_.atom(target)) != offered->end();
  }

  // The value of `target`, taken whole even from an owner that sends it in pieces; none when the
  // owner refuses the form.
  std::expected<std::optional<std::string>, Failure> read(const char* target,
                                                          std::string_view what) {
    const Atom property = TRY(ask(target));
    if (property == None) return std::nullopt;
    Property first = take_property(c_, property);
    if (first.type != c_.atom("INCR")) {
      if (first.bytes.size() > kClipboardMaxBytes) return too_large(what);
      return std::move(first.bytes);
    }
    // The incremental transfer: each piece is a new value of the property, an empty one the end.
    std::string bytes;
    for (;;) {
      XEvent event;
      const Wait waited = next_event(event, [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.atom == property &&
               e.xproperty.state == PropertyNewValue;
      });
      if (waited == Wait::Silent)
        return std::unexpected(
            Failure{fmt::format("the clipboard's owner stopped sending its {}", what)});
      if (waited != Wait::Got) return std::unexpected(failure(waited, what));
      Property piece = take_property(c_, property);
      if (piece.bytes.empty()) return bytes;
      if (bytes.size() + piece.bytes.size() > kClipboardMaxBytes) return too_large(what);
      bytes += piece.bytes;
    }
  }

 private:
  // Asks the owner for `target` in a property of its own (an owner still sending an earlier form
  // writes only there); the property the answer names, None for a refusal.
  std::expected<Atom, Failure> ask(const char* target) {
    const Atom property = c_.atom(fmt::format("QUELVARINE_CLIPBOARD_{}", asked_++).c_str());
    XConvertSelection(c_.display, c_.atom("CLIPBOARD"), c_.atom(target), property, c_.window,
                      CurrentTime);
    XEvent event;
    const Wait waited =
        next_event(event, [](const XEvent& e) { return e.type == SelectionNotify; });
    if (waited == Wait::Silent)
      return std::unexpected(Failure{"the clipboard's owner did not answer"});
    if (waited != Wait::Got) return std::unexpected(failure(waited, {}));
    return event.xselection.property == None ? Atom(None) : property;
  }

  Failure failure(Wait waited, std::string_view what) const {
    if (waited == Wait::Cancelled) return Failure{{}, true, true};
    const std::string limit = duration_text(limits_.whole);
    if (what.empty()) return Failure{"the clipboard's owner did not answer within " + limit};
    return Failure{
        fmt::format("the clipboard's owner took more than {} to hand over its {}", limit, what)};
  }

  static std::unexpected<Failure> too_large(std::string_view what) {
    return std::unexpected(
        Failure{fmt::format("the clipboard's {} is larger than 64 MB", what), false});
  }

  // The next event for the window that `wanted` accepts, waiting at most a piece's time and
  // never past the end of the read.
  template <class F>
  Wait next_event(XEvent& event, F wanted) {
    const auto piece_end = Clock::now() + limits_.piece;
    for (;;) {
      while (XPending(c_.display) > 0) {
        XNextEvent(c_.display, &event);
        if (event.xany.window == c_.window && wanted(event)) return Wait::Got;
      }
      const auto now = Clock::now();
      if (now >= end_) return Wait::Late;
      if (now >= piece_end) return Wait::Silent;
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(std::min(end_, piece_end) - now);
      pollfd fds[2] = {{ConnectionNumber(c_.display), POLLIN, 0}, {cancel_, POLLIN, 0}};
      ::poll(fds, cancel_ >= 0 ? 2 : 1, static_cast<int>(left.count()));
      if (cancel_ >= 0 && (fds[1].revents & POLLIN) != 0) return Wait::Cancelled;
    }
  }

  Connection c_;
  ClipboardLimits limits_;
  Clock::time_point end_;
  int cancel_;
  int asked_ = 0;
};

}  // namespace

std::optional<ClipboardItem> x11_clipboard_contents(const ClipboardLimits& limits, int cancel) {
  Reader reader(limits, cancel);
  if (!reader.connected()) return ClipboardItem{.error = "the X display cannot be reached"};
  if (!reader.owned()) return std::nullopt;
  auto offered = reader.targets();
  if (!offered) {
    if (offered.error().cancelled) return std::nullopt;
    return ClipboardItem{.error = std::move(offered.error().why)};
  }
  std::optional<Failure> failed;
  auto take = [&](const char* target, std::string_view what) -> std::optional<std::string> {
    if ((failed && failed->final) || !reader.offers(*offered, target)) return std::nullopt;
    auto read = reader.read(target, what);
    if (!read) {
      failed = std::move(read.error());
      return std::nullopt;
    }
    return std::move(*read);
  };
  ClipboardItem item;
  if (auto png = take("image/png", "picture"))
    item.image = ClipboardImage{"png", std::vector<uint8_t>(png->begin(), png->end())};
  if (auto files = take("text/uri-list", "file list")) item.uri_list = std::move(*files);
  if (auto text = take("UTF8_STRING", "text"); text && !text->empty()) item.text = std::move(*text);
  if (failed && failed->cancelled) return std::nullopt;
  if (item.text || item.image || item.uri_list) return item;
  if (failed) return ClipboardItem{.error = std::move(failed->why)};
  return std::nullopt;
}

ClipboardReads::ClipboardReads() : cancel_(::eventfd(0, EFD_CLOEXEC)) {}

ClipboardReads::~ClipboardReads() {
  stopping_->store(true);
  const std::uint64_t one = 1;
  if (cancel_ >= 0) (void)!::write(cancel_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  if (cancel_ >= 0) ::close(cancel_);
}

void ClipboardReads::start(const ClipboardLimits& limits, Deliver deliver) {
  if (read_) {
    std::lock_guard lock(read_->mutex);
    if (!read_->done) {
      read_->waiting.push_back(std::move(deliver));
      return;
    }
  }
  if (thread_.joinable()) thread_.join();
  read_ = std::make_shared<Read>();
  read_->waiting.push_back(std::move(deliver));
  thread_ = std::thread([limits, cancel = cancel_, stopping = stopping_, read = read_] {
    const std::optional<ClipboardItem> item = x11_clipboard_contents(limits, cancel);
    std::vector<Deliver> waiting;
    {
      std::lock_guard lock(read->mutex);
      read->done = true;
      waiting.swap(read->waiting);
    }
    if (stopping->load()) return;
    for (Deliver& fn : waiting) fn(item);
  });
}

std::expected<std::optional<std::string>, std::string> x11_clipboard_text(
    const ClipboardLimits& limits) {
  Reader reader(limits, -1);
  if (!reader.connected()) return std::unexpected("the X display cannot be reached");
  if (!reader.owned()) return std::nullopt;
  auto read = reader.read("UTF8_STRING", "text");
  if (!read) return std::unexpected(std::move(read.error().why));
  return std::move(*read);
}

}  // namespace ui::sdl
