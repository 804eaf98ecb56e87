// The X errors another program can cause, against a real SDL window on a private X server: a
// request to the window that names a window or an atom that does not exist leaves the window
// running, and an error of the application's own still ends it as Xlib does.
#include "ui/src/platform/sdl/sdl_window.h"

// Before Xlib, whose macros (None, Bool) would otherwise rewrite the test framework's names.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include "ui/src/platform/sdl/sdl_x11_clipboard.h"
#include "ui/tests/support/xvfb.h"
// Last: Xlib comes with them.
#include <SDL_syswm.h>

namespace ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::expected<std::unique_ptr<sdl::Window>, std::string> open_window(
    const testing::XvfbDisplay& server) {
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  return sdl::Window::open({"errors", {px(320), px(200)}, std::nullopt, true, true});
}

// The window owns the clipboard and `other` asks it to put the text where the request says;
// the window answers as asked, while the window is pumped.
void ask_for_the_clipboard(sdl::Window& window, Display* other, ::Window requestor, Atom property) {
  const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
  const auto deadline = Clock::now() + 10s;
  ::Window owner = None;
  while ((owner = XGetSelectionOwner(other, clipboard)) == None && Clock::now() < deadline)
    window.pump(20ms);
  ASSERT_NE(owner, ::Window(None));
  XEvent request{};
  request.xselectionrequest.type = SelectionRequest;
  request.xselectionrequest.owner = owner;
  request.xselectionrequest.requestor = requestor == None ? owner + 0x4321 : requestor;
  request.xselectionrequest.selection = clipboard;
  request.xselectionrequest.target = XInternAtom(other, "UTF8_STRING", False);
  request.xselectionrequest.property = property;
  request.xselectionrequest.time = CurrentTime;
  XSendEvent(other, owner, False, NoEventMask, &request);
  XSync(other, False);
}

// Another client asks the window to put its text on a window that no client has, on one of the
// application's own range that it never made, or in a property no atom names; the window goes
// on to hand its text to the next.
TEST(SdlX11Errors, AClipboardRequestNamingWhatDoesNotExistLeavesTheWindowRunning) {
  testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  {
    auto opened = open_window(server);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    sdl::Window& window = **opened;
    sdl::set_clipboard_text("kept");
    Display* other = XOpenDisplay(nullptr);
    const Atom taken = XInternAtom(other, "TAKEN", False);
    struct Case {
      const char* what;
      ::Window requestor;  // None: one of the application's range
      Atom property;
    };
    const Case cases[] = {
        {"a window of no client", 0x1fff0001, taken},
        {"a window of the application's range it never made", None, taken},
        {"a property no atom names", DefaultRootWindow(other), 0x7ffff0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ask_for_the_clipboard(window, other, c.requestor, c.property);
      auto read = std::async(std::launch::async, [] { return sdl::x11_clipboard_text(); });
      const auto deadline = Clock::now() + 10s;
      while (read.wait_for(0ms) != std::future_status::ready && Clock::now() < deadline)
        window.pump(20ms);
      ASSERT_EQ(read.wait_for(0ms), std::future_status::ready);
      const auto text = read.get();
      ASSERT_TRUE(text.has_value()) << text.error();
      EXPECT_EQ(*text, std::optional<std::string>("kept"));
    }
    XCloseDisplay(other);
  }
  SDL_Quit();
}

TEST(SdlX11ErrorsDeathTest, AnErrorOfTheApplicationsOwnStillEndsIt) {
  testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  EXPECT_EXIT(
      {
        auto opened = open_window(server);
        if (!opened) std::exit(2);
        SDL_Window* shown = nullptr;
        for (Uint32 id = 1; shown == nullptr && id < 100; ++id) shown = SDL_GetWindowFromID(id);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (shown == nullptr || !SDL_GetWindowWMInfo(shown, &info)) std::exit(2);
        // After its answer to another program's request, which is let go whatever it names.
        sdl::set_clipboard_text("kept");
        Display* other = XOpenDisplay(nullptr);
        ask_for_the_clipboard(**opened, other, DefaultRootWindow(other), 0x7ffff0);
        (*opened)->pump(200ms);
        // A window of the application's own that it never made.
        Display* display = info.info.x11.display;
        XMapWindow(display, static_cast<::Window>((*opened)->native_id() + 0x4321));
        XSync(display, False);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "BadWindow");
}

}  // namespace
}  // namespace ui
