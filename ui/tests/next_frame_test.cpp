#include <gtest/gtest.h>

#include <vector>

#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

using namespace ui;

namespace {

struct Plain {
  AnyElement render(Window&, Context<Plain>&) {
    return div().id("plain").size(px(40)).bg(rgb(0x336699));
  }
};

// What waits for a frame runs once that frame is painted: never inside the window's building nor
// its frame, never twice, and what it asks for in turn waits for the frame after.
TEST(NextFrame, RunsOnceAfterTheNextFrameIsPainted) {
  headless::TestApp t;
  // The frames painted, and whether the window had painted anything, when each callback ran.
  std::vector<uint64_t> frames;
  bool painted = false;
  auto win = t.open_window<Plain>([&](Window& w, Context<Plain>&) {
    w.on_next_frame([&](Window& window, App&) {
      frames.push_back(window.frame_count());
      painted = window.frame_count() > 0;
    });
    EXPECT_TRUE(frames.empty()) << "ran while the window was being built";
    return Plain{};
  });
  EXPECT_EQ(frames, std::vector<uint64_t>{1});
  EXPECT_TRUE(painted);

  win.window().refresh();
  win.draw();
  EXPECT_EQ(frames, std::vector<uint64_t>{1}) << "ran again at a later frame";

  win.window().on_next_frame([&](Window& window, App&) {
    frames.push_back(window.frame_count());
    window.on_next_frame([&](Window& again, App&) { frames.push_back(again.frame_count()); });
  });
  win.window().refresh();
  win.draw();
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 3}));
  win.window().refresh();
  win.draw();
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 3, 4}));
}

}  // namespace
