// Reading the clipboard from the X server directly, against an owner on a private X server that
// hands its text over whole or in pieces (the incremental transfer), or stops halfway.
#include "ui/src/platform/sdl/sdl_x11_clipboard.h"

// Before Xlib, whose macros (None, Bool) would otherwise rewrite the test framework's names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "ui/tests/support/xvfb.h"

namespace {

using namespace std::chrono_literals;

// Owns the clipboard on a connection of its own and answers requests for UTF-8 text: whole, or
// in pieces of 4096 bytes, or (`stop_after`) no more pieces after that many.
class ClipboardOwner {
 public:
  ClipboardOwner(std::string text, bool in_pieces, int stop_after = -1)
      : text_(std::move(text)), in_pieces_(in_pieces), stop_after_(stop_after) {
    thread_ = std::thread([this] { serve(); });
    while (!ready_) std::this_thread::sleep_for(1ms);
  }
  ~ClipboardOwner() {
    done_ = true;
    thread_.join();
  }

 private:
  void serve() {
    Display* d = XOpenDisplay(nullptr);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom incr = XInternAtom(d, "INCR", False);
    XSetSelectionOwner(d, clipboard, w, CurrentTime);
    XSync(d, False);
    ready_ = true;
    Window requestor = 0;
    Atom property = None;
    std::size_t sent = 0;
    int pieces = 0;
    while (!done_) {
      if (XPending(d) == 0) {
        std::this_thread::sleep_for(1ms);
        continue;
      }
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == SelectionRequest) {
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XEvent answer{};
        answer.xselection = {SelectionNotify, 0,        True, r.display, r.requestor,
                             r.selection,     r.target, None, r.time};
        if (r.target == utf8) {
          answer.xselection.property = r.property;
          if (in_pieces_) {
            const long size = static_cast<long>(text_.size());
            XSelectInput(d, r.requestor, PropertyChangeMask);
            XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            requestor = r.requestor;
            property = r.property;
            sent = 0;
          } else {
            XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text_.data()),
                            static_cast<int>(text_.size()));
          }
        }
        XSendEvent(d, r.requestor, False, 0, &answer);
        XFlush(d);
      } else if (e.type == PropertyNotify && e.xproperty.window == requestor &&
                 e.xproperty.atom == property && e.xproperty.state == PropertyDelete) {
        if (stop_after_ >= 0 && pieces++ >= stop_after_) continue;
        const std::size_t n = std::min<std::size_t>(4096, text_.size() - sent);
        XChangeProperty(d, requestor, property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text_.data() + sent),
                        static_cast<int>(n));
        sent += n;
        if (n == 0) requestor = 0;
        XFlush(d);
      }
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
  }

  std::string text_;
  bool in_pieces_;
  int stop_after_;
  std::atomic<bool> ready_{false}, done_{false};
  std::thread thread_;
};

// What reading gave, as one string: the text, "none", or "error: " and why.
std::string read_clipboard() {
  auto read = ui::sdl::x11_clipboard_text();
  if (!read) return "error: " + read.error();
  return *read ? **read : "none";
}

std::string large_text() {
  std::string text;
  for (int i = 0; text.size() < 300'000; ++i) text += "line " + std::to_string(i) + " \xc3\xa9\n";
  return text;
}

TEST(X11Clipboard, ReadsTextHandedOverWholeOrInPiecesAndSaysWhenItStops) {
  ui::testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  setenv("DISPLAY", server.display().c_str(), 1);

  EXPECT_EQ(read_clipboard(), "none") << "no owner, no text";
  {
    ClipboardOwner owner("a small text", false);
    EXPECT_EQ(read_clipboard(), "a small text");
  }
  const std::string text = large_text();
  {
    ClipboardOwner owner(text, true);
    const std::string read = read_clipboard();
    EXPECT_EQ(read.size(), text.size());
    EXPECT_TRUE(read == text);
  }
  {
    ClipboardOwner owner(text, true, 3);
    EXPECT_EQ(read_clipboard(), "error: the clipboard's owner stopped sending its text");
  }
}

}  // namespace
