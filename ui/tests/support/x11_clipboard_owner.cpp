/*
 * Plays a clipboard owner on a background thread, so that a test can paste from it. The
 * constructor blocks until serve() owns CLIPBOARD. From then on that thread alone uses the
 * connection, and the test's thread reaches it through atomics. serve() takes one event at a time
 * and, between events, sends the due piece of the one incremental transfer it tracks.
 */
#include "ui/tests/support/x11_clipboard_owner.h"

#include <algorithm>

// Last: Xlib's macros (None, Bool) would rewrite names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ui::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

X11ClipboardOwner::X11ClipboardOwner(Options options) : options_(std::move(options)) {
  thread_ = std::thread([this] { serve(); });
  while (!ready_) std::this_thread::sleep_for(1ms);
}

X11ClipboardOwner::~X11ClipboardOwner() {
  done_ = true;
  thread_.join();
}

void X11ClipboardOwner::serve() {
  Display* d = XOpenDisplay(nullptr);
  const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom incr = XInternAtom(d, "INCR", False);
  const Atom targets = XInternAtom(d, "TARGETS", False);
  // Synced before ready_ is set, so the server has handled the claim when the constructor returns.
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  XSync(d, False);
  ready_ = true;
  // The transfer in pieces under way: where it goes, what is left of it.
  struct Transfer {
    ::Window requestor = 0;
    Atom property = None, type = None;
    std::string bytes;
    std::size_t sent = 0;
    int pieces = 0;
    bool waiting = false;  // the requestor took the last piece: the next is due
    Clock::time_point due;
  } t;
  // Sends the next piece, or returns false while the empty end is held back for finish(). In
  // pieces, 10000 bytes go as 4096, 4096, 1808 and 0, so pieces_ counts four.
  auto send_piece = [&] {
    const std::size_t size = options_.manner == Manner::Dripping ? 1 : 4096;
    const std::size_t n = std::min(size, t.bytes.size() - t.sent);
    if (n == 0 && options_.manner == Manner::Dripping && !release_) return false;
    XChangeProperty(d, t.requestor, t.property, t.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t.bytes.data() + t.sent),
                    static_cast<int>(n));
    t.sent += n;
    ++pieces_;
    if (n == 0) {
      // A zero requestor means no transfer is under way.
      t.requestor = 0;
      ended_ = true;
    }
    XFlush(d);
    return true;
  };
  while (!done_) {
    // A held-back end leaves `waiting` set, so it is tried again on the next pass.
    if (t.requestor != 0 && t.waiting && Clock::now() >= t.due && send_piece()) t.waiting = false;
    // XNextEvent would block on an empty queue, and neither done_ nor a due piece would be
    // noticed.
    if (XPending(d) == 0) {
      std::this_thread::sleep_for(1ms);
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == SelectionRequest) {
      ++requests_;
      if (options_.manner == Manner::Silent) continue;
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XEvent answer{};
      // Property None is a refusal; it stands unless a branch below fills it in.
      answer.xselection = {SelectionNotify, 0,        True, r.display, r.requestor,
                           r.selection,     r.target, None, r.time};
      const auto form = std::ranges::find_if(options_.forms, [&](const auto& f) {
        return XInternAtom(d, f.first.c_str(), False) == r.target;
      });
      if (r.target == targets && options_.lists_targets) {
        // Xlib takes format 32 data as an array of longs, even where a long has 64 bits.
        std::vector<long> list{long(targets)};
        for (const auto& f : options_.forms)
          list.push_back(long(XInternAtom(d, f.first.c_str(), False)));
        XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()),
                        static_cast<int>(list.size()));
        answer.xselection.property = r.property;
      } else if (form != options_.forms.end()) {
        answer.xselection.property = r.property;
        if (options_.manner == Manner::Whole) {
          XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(form->second.data()),
                          static_cast<int>(form->second.size()));
        } else {
          const long size = static_cast<long>(form->second.size());
          // Asked for before the INCR property is written, or the deletion that starts the
          // transfer could be missed.
          XSelectInput(d, r.requestor, PropertyChangeMask);
          XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&size), 1);
          t = Transfer{r.requestor, r.property, r.target, form->second};
        }
      }
      XSendEvent(d, r.requestor, False, 0, &answer);
      XFlush(d);
    } else if (e.type == PropertyNotify && t.requestor != 0 && e.xproperty.window == t.requestor &&
               e.xproperty.atom == t.property && e.xproperty.state == PropertyDelete) {
      // The first deletion is of the INCR marker itself, so with stop_after = 2 two pieces go out
      // and the third deletion is ignored.
      if (options_.stop_after >= 0 && t.pieces++ >= options_.stop_after) continue;
      t.waiting = true;
      t.due = Clock::now() + (options_.manner == Manner::Dripping ? options_.drip : 0ms);
    }
  }
  XDestroyWindow(d, w);
  XCloseDisplay(d);
}

}  // namespace ui::testing
