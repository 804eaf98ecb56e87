// The list demo's window: typing and composition reach its field, the wheel glides its list —
// headless, and in a real window on a private X server driven by xdotool.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>

#include "ui/examples/list_demo_view.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/tests/support/xvfb.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using demo::ListDemo;

// Dereferences the root lookup without a check, so it may only be called for a window whose root
// is a ListDemo. The result refers to the view the app holds, not to a copy.
const ListDemo& view(App& app, Window& w) { return root_view<ListDemo>(w)->read(app); }
const demo::DemoField& field_of(App& app, Window& w) { return view(app, w).field.read(app); }

TEST(DemoList, TypingAndCompositionReachTheField) {
  headless::TestApp t;
  WindowHandle h = demo::open_list_demo(t.app());
  headless::TestWindow win(t, h);
  win.draw();
  const demo::DemoField& field = field_of(t.app(), win.window());
  win.type_text("héllo ");
  EXPECT_EQ(field.text, "héllo ");
  // A composition shows until it commits, then joins the text.
  InputHandler* input = win.window().focused_input_handler();
  ASSERT_NE(input, nullptr);
  // With no range given, the composition goes in at the caret, after the six characters already
  // typed.
  input->replace_and_mark_text_in_range(std::nullopt, "wö", std::nullopt);
  win.draw();
  EXPECT_TRUE(win.bounds("marked").has_value());
  // The range counts UTF-16 units, not bytes: "héllo " is 6 units although é takes two bytes in
  // UTF-8, and "wö" adds 2, which gives 6 to 8.
  EXPECT_EQ(win.window().focused_input_handler()->marked_text_range(), (Utf16Range{6, 8}));
  // The committed word replaces the marked "wö"; appending it would leave "héllo wöwörld".
  win.type_text("wörld");
  EXPECT_EQ(field.text, "héllo wörld");
  EXPECT_FALSE(win.bounds("marked").has_value());
  win.keystrokes("backspace");
  EXPECT_EQ(field.text, "héllo wörl");
}

TEST(DemoList, TheWheelGlidesTheListOverSeveralFrames) {
  headless::TestApp t;
  WindowHandle h = demo::open_list_demo(t.app());
  headless::TestWindow win(t, h);
  win.draw();
  // This copy still follows the list: the scroll positions read from it below change as the window
  // scrolls.
  ListState rows = view(t.app(), win.window()).rows;
  win.scroll(point(px(200), px(400)), point(px(0), px(-300)));
  std::vector<float> tops;
  // Samples one position per 16 ms step and ends once the list has travelled 300, or after 40
  // steps (640 ms) if it never gets there.
  for (int i = 0; i < 40 && (tops.empty() || tops.back() < 300); ++i) {
    t.advance_clock(millis(16));
    tops.push_back(rows.scroll_top().f());
  }
  ASSERT_GE(tops.size(), 3u);
  EXPECT_GT(tops.front(), 0);
  EXPECT_LT(tops.front(), 300);
  EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
  EXPECT_FLOAT_EQ(tops.back(), 300);
}

TEST(DemoList, TypedTextAndTheWheelArriveInARealWindow) {
  testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  // Both variables must be set before the platform is created, because SDL picks its video driver
  // and display when video starts.
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  {
    App app(std::make_unique<sdl::SdlPlatform>());
    WindowHandle h = demo::open_list_demo(app, {px(400), px(500)});
    Window* window = app.window(h.id);
    ASSERT_NE(window, nullptr);
    std::string native = std::to_string(window->platform_window().native_handle());
    const demo::DemoField& field = field_of(app, *window);
    ListState rows = view(app, *window).rows;

    std::vector<pid_t> helpers;
    Task type = app.timer(millis(200), [&](App&) {
      helpers.push_back(testing::start_process(
          {"xdotool", "type", "--delay", "5", "--window", native, "list ok"}));
    });
    bool wheeled = false;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    Task watch = app.repeat(millis(20), [&](App& a) -> std::optional<Duration> {
      // The wheel waits for the whole text, and the flag keeps later polls from starting a second
      // helper.
      if (field.text == "list ok" && !wheeled) {
        wheeled = true;
        // X11 reports a wheel step down as a click of button 5, so this is three steps over the
        // list.
        helpers.push_back(testing::start_process({"xdotool", "mousemove", "--window", native, "200",
                                                  "300", "click", "--repeat", "3", "5"}));
      }
      bool done = wheeled && rows.scroll_top() > px(0);
      // On a timeout the loop quits too, and the expectations after the run report what did not
      // arrive.
      if (done || std::chrono::steady_clock::now() > deadline) {
        a.quit();
        return std::nullopt;
      }
      return millis(20);
    });
    sdl::run(app);
    for (pid_t p : helpers)
      if (p > 0) testing::finish_process(p, 5000ms);
    EXPECT_EQ(field.text, "list ok");
    EXPECT_GT(rows.scroll_top(), px(0));
  }
  // Runs after the block above has destroyed the app and its platform, while the X server is still
  // up.
  SDL_Quit();
}

}  // namespace
}  // namespace ui
