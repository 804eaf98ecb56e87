#include <gtest/gtest.h>

#include <chrono>

#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

using namespace ui;
using namespace std::chrono_literals;

namespace {

struct Plain {
  AnyElement render(Window&, Context<Plain>&) {
    return div().id("plain").size(px(40)).bg(rgb(0x336699));
  }
};

// Kept to a display's pace, a frame that work asks for waits until one interval has passed since
// the last frame, and the loop is told when; a frame that answers input is drawn at once, and
// without a pace every frame asked for is drawn.
TEST(FramePace, WorkWaitsForTheNextRefreshAndInputIsAnsweredAtOnce) {
  headless::TestApp t;
  auto win = t.open_window<Plain>([](Window&, Context<Plain>&) { return Plain{}; });
  t.app().set_frame_interval(16ms);
  const std::uint64_t first = win.window().frame_count();
  EXPECT_FALSE(t.app().next_frame_due()) << "nothing is held back while nothing is asked for";

  win.window().refresh();
  win.draw();
  EXPECT_EQ(win.window().frame_count(), first) << "drawn within the interval";
  ASSERT_TRUE(t.app().next_frame_due());
  EXPECT_EQ(*t.app().next_frame_due() - t.app().now(), Duration(16ms));
  t.advance_clock(10ms);
  EXPECT_EQ(win.window().frame_count(), first);
  t.advance_clock(6ms);
  EXPECT_EQ(win.window().frame_count(), first + 1) << "not drawn once the interval passed";
  EXPECT_FALSE(t.app().next_frame_due());

  win.window().refresh();
  win.draw();
  EXPECT_EQ(win.window().frame_count(), first + 1);
  win.keystrokes("a");
  EXPECT_EQ(win.window().frame_count(), first + 2) << "input waited for the pace";

  t.app().set_frame_interval(Duration::zero());
  win.window().refresh();
  win.draw();
  EXPECT_EQ(win.window().frame_count(), first + 3);
}

}  // namespace
