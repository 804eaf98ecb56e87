// Files dragged from another program over a real SDL window on a private X server: the drag-and-
// drop messages that a source sends the window arrive as "files dragged over at a point" while
// the files move and as the drag's end once they leave; a drag without files says nothing.
#include "ui/src/platform/sdl/sdl_window.h"

// Before Xlib, whose macros (None, Bool) would otherwise rewrite the test framework's names.
#include <SDL.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "ui/tests/support/xvfb.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The other program's end of the protocol: a window of its own that offers a type and sends
// the target the messages of a drag.
class DragSource {
 public:
  explicit DragSource(::Window target) : target_(target) {
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  }
  ~DragSource() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  DragSource(const DragSource&) = delete;
  DragSource& operator=(const DragSource&) = delete;

  void enter(const char* type) {
    send("XdndEnter", {long(window_), 5L << 24, long(atom(type)), 0, 0});
  }
  // The pointer at (x, y) of the target window.
  void move(int x, int y) {
    int root_x = 0, root_y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display_, target_, DefaultRootWindow(display_), x, y, &root_x, &root_y,
                          &child);
    send("XdndPosition", {long(window_), 0, (long(root_x) << 16) | long(root_y), CurrentTime,
                          long(atom("XdndActionCopy"))});
  }
  void leave() { send("XdndLeave", {long(window_), 0, 0, 0, 0}); }

 private:
  Atom atom(const char* name) { return XInternAtom(display_, name, False); }
  void send(const char* message, std::vector<long> data) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = display_;
    e.xclient.window = target_;
    e.xclient.message_type = atom(message);
    e.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i) e.xclient.data.l[i] = data[i];
    XSendEvent(display_, target_, False, NoEventMask, &e);
    XFlush(display_);
  }

  Display* display_ = XOpenDisplay(nullptr);
  ::Window target_;
  ::Window window_ = 0;
};

struct Heard {
  std::vector<Point> over;
  int ended = 0;
};

TEST(SdlX11Drag, FilesDraggedOverTheWindowArriveAsAPointAndTheDragsEnd) {
  testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  auto opened = sdl::Window::open({"drag", {px(320), px(200)}, std::nullopt, true, true});
  ASSERT_TRUE(opened.has_value()) << opened.error();
  sdl::Window& window = **opened;
  Heard heard;
  window.on_event([&](const sdl::WindowEvent& event) {
    if (const auto* over = std::get_if<FileDragEvent>(&event)) heard.over.push_back(over->position);
    if (std::holds_alternative<FileDragEndEvent>(event)) ++heard.ended;
    return true;
  });
  window.pump(100ms);
  const auto pump_until = [&](auto done) {
    const auto deadline = Clock::now() + 10s;
    while (!done() && Clock::now() < deadline) window.pump(20ms);
  };

  DragSource source(static_cast<::Window>(window.native_id()));
  // Text alone is not a drag of files: the window hears nothing of it.
  source.enter("text/plain");
  source.move(50, 50);
  source.leave();
  source.enter("text/uri-list");
  source.move(40, 30);
  pump_until([&] { return !heard.over.empty(); });
  ASSERT_EQ(heard.over.size(), 1u) << "only the drag of files is heard";
  EXPECT_EQ(heard.over[0], (Point{px(40), px(30)}));
  EXPECT_EQ(heard.ended, 0) << "the text's drag ended unheard";

  source.move(120, 90);
  pump_until([&] { return heard.over.size() == 2; });
  ASSERT_EQ(heard.over.size(), 2u);
  EXPECT_EQ(heard.over[1], (Point{px(120), px(90)}));
  source.leave();
  pump_until([&] { return heard.ended == 1; });
  EXPECT_EQ(heard.ended, 1);
  opened->reset();
  SDL_Quit();
}

}  // namespace
}  // namespace ui
