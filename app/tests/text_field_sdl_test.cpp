// The text field in the real window on a private X server: keys and typed text from xdotool
// reach it through the window backend's key events and text input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>

#include "app/tests/support/text_field_host.h"
#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/tests/support/xvfb.h"

namespace {

using namespace std::chrono_literals;

TEST(TextFieldSdl, TypedTextAndKeysReachTheFocusedField) {
  // Declared outside the inner scope, so the display outlives the application and the SDL_Quit at
  // the end.
  ui::testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  // Both variables have to be in place before SDL starts its video, which picks the driver and
  // display from them.
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  {
    ui::App application(std::make_unique<ui::sdl::SdlPlatform>());
    apptest::prepare_field_app(application, ui::Appearance::Light);
    ui::WindowOptions options;
    options.title = "Text field";
    options.size = {ui::px(400), ui::px(300)};
    ui::WindowHandle h = application.open_window_with<apptest::FieldHost>(
        options, [](ui::Window& window, ui::Context<apptest::FieldHost>& cx) {
          return apptest::make_field_host({{.id = "composer-field", .multiline = true}}, true,
                                          window, cx);
        });
    ui::Window* window = application.window(h.id);
    ASSERT_NE(window, nullptr);
    // xdotool takes the window id as decimal text after --window, which aims the keys at this
    // window.
    const std::string native = std::to_string(window->platform_window().native_handle());
    const apptest::FieldHost& host = ui::root_view<apptest::FieldHost>(*window)->read(application);
    auto text = [&] { return app::text_field_text(host.fields.front(), application); };

    std::vector<pid_t> helpers;
    int stage = 0;
    auto deadline = std::chrono::steady_clock::now() + 15s;
    // run() holds this thread until quit, so the keys are started and the outcome polled from a
    // task inside the loop.
    ui::Task drive = application.repeat(200ms, [&](ui::App& a) -> std::optional<ui::Duration> {
      if (stage == 0) {
        helpers.push_back(ui::testing::start_process(
            {"xdotool", "type", "--delay", "5", "--window", native, "hello wrold"}));
        // Moving on at once keeps later polls from typing again. The second batch waits for the
        // full text, since Ctrl+Backspace amid the typing would cut a partial word.
        stage = 1;
      } else if (stage == 1 && text() == "hello wrold") {
        // Back over the misspelt word, retype it, break the line and send.
        helpers.push_back(ui::testing::start_process({"xdotool", "key", "--delay", "20", "--window",
                                                      native, "ctrl+BackSpace", "w", "o", "r", "l",
                                                      "d", "shift+Return", "x", "Return"}));
        stage = 2;
      }
      const bool done =
          !host.events.empty() && host.events.back().kind == app::TextFieldEvent::Submitted;
      // The deadline also quits, so a lost key ends in failed expectations below instead of a
      // hang.
      if (done || std::chrono::steady_clock::now() > deadline) {
        a.quit();
        return std::nullopt;
      }
      return 20ms;
    });
    ui::sdl::run(application);
    for (pid_t p : helpers)
      if (p > 0) ui::testing::finish_process(p, 5000ms);
    // Ctrl+Backspace cuts "wrold" to leave "hello ", the letters make "world", Shift+Return adds
    // the line feed, and the plain Return submits without adding another.
    EXPECT_EQ(text(), "hello world\nx");
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back().kind, app::TextFieldEvent::Submitted);
    EXPECT_EQ(host.events.back().text, "hello world\nx");
  }
  // Runs after the scope above has destroyed the application and its platform.
  SDL_Quit();
}

}  // namespace
