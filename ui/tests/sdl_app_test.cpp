// The application on the desktop backend: a window on a private X server, drawn through the
// scene and cairo, with typed text reaching the focused field's input handler.

#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/tests/support/text_recorder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "ui/src/ui.h"
#include "ui/tests/support/fixture.h"
#include "ui/tests/support/xvfb.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

using Recorder = ui::testing::TextRecorder;

TEST(SdlApp, RunsTheApplicationInARealWindow) {
  testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  // SDL picks its video driver and display from these variables when it starts its video, so both
  // are set before the platform is made.
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  {
    App app(std::make_unique<sdl::SdlPlatform>());
    auto rec = std::make_shared<Recorder>();
    FocusHandle field = FocusHandle::create();
    std::vector<std::string> keys;
    // Returning false leaves the keystroke unclaimed, so a press noted here still goes on to
    // arrive as text in the recorder.
    auto keep = app.intercept_keystrokes([&](const Keystroke& k, Window&, App&) {
      keys.push_back(k.to_string());
      return false;
    });
    WindowOptions options;
    options.title = "app";
    options.size = {px(400), px(300)};
    WindowHandle handle = app.open_window(options, [&](Window&, App& a) {
      auto root = a.new_entity<uitest::TreeView>([&](Context<uitest::TreeView>&) {
        return uitest::TreeView{[rec, field](Window&, Context<uitest::TreeView>&) -> AnyElement {
          return div()
              .size_full()
              .bg(rgb(0xf6f8fa))
              .child(div()
                         .id("field")
                         .track_focus(field)
                         .size(px(200))
                         .bg(rgb(0xffffff))
                         .child(text("type here"))
                         .child(canvas({}, [rec, field](const Bounds& b, Window& w, App&) {
                                  // The recorder is tied to the field from the canvas's callback,
                                  // with the bounds given there, so typed text has nowhere to go
                                  // until that callback has run.
                                  w.handle_input(field, rec, b);
                                }).size_full()));
        }};
      });
      return view_of(root);
    });
    Window* window = app.window(handle.id);
    ASSERT_NE(window, nullptr);
    field.focus(*window);
    uint64_t native = window->platform_window().native_handle();
    ASSERT_NE(native, 0u);

    pid_t typing = -1;
    // The typing starts from inside the running loop, 200 ms in. Until then typing stays -1, which
    // is how the code after the loop knows whether there is a process to finish.
    Task type = app.timer(millis(200), [&](App&) {
      typing = testing::start_process(
          {"xdotool", "type", "--delay", "5", "--window", std::to_string(native), "ok go"});
    });
    auto deadline = std::chrono::steady_clock::now() + 10s;
    Task watch = app.repeat(millis(20), [&](App& a) -> std::optional<Duration> {
      // Either the whole text or the 10 s deadline ends the loop, so lost input shows up as a
      // failed comparison below and not as a test that hangs.
      if (rec->text == "ok go" || std::chrono::steady_clock::now() > deadline) {
        a.quit();
        return std::nullopt;
      }
      return millis(20);
    });
    sdl::run(app);
    if (typing > 0) testing::finish_process(typing, 5000ms);
    EXPECT_EQ(rec->text, "ok go");
    // The blank in "ok go" is noted under its key name, "space", while the recorder gets the
    // character itself.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "space"), keys.end());
    EXPECT_GT(app.window(handle.id)->frame_count(), 0u);
  }
  // The block has already destroyed the app with its window, so SDL shuts down after its last
  // user.
  SDL_Quit();
}

}  // namespace
}  // namespace ui
