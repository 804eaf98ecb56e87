// A flood of items on a channel is applied a slice at a time: once a turn has spent its slice
// the rest waits while the window draws and takes its input, and the loop is woken for it.
// The slices are measured on a clock the test moves, so no test depends on the machine's speed.
#include "ui/src/channel.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ui;

std::chrono::steady_clock::time_point g_now{};
std::chrono::steady_clock::time_point fake_now() { return g_now; }

// Each item costs a millisecond of the test's clock.
struct Flood {
  std::vector<std::uint64_t> frame_seen;  // the frame count when each item was applied
};

TEST(ChannelSlices, ATurnTakesItsSliceAndLeavesTheRestForTheNextButOne) {
  headless::TestApp t;
  Executor& ex = t.app().executor();
  auto [tx, rx] = channel<int>();
  int applied = 0;
  Task loop = receive_on(
      ex, std::move(rx),
      [&](int) {
        ++applied;
        g_now += std::chrono::milliseconds(1);
        return true;
      },
      [] {}, std::chrono::milliseconds(8), &fake_now);
  for (int i = 0; i < 30; ++i) tx.send(i);
  (void)ex.waker()->wait(Duration(0));

  ex.run_ready();
  EXPECT_EQ(applied, 8) << "one slice";
  EXPECT_TRUE(ex.waker()->wait(Duration(0))) << "the loop is woken for what is left";
  ex.run_ready();
  EXPECT_EQ(applied, 8) << "the turn after a cut slice leaves the channel to the window";
  EXPECT_TRUE(ex.waker()->wait(Duration(0)));
  ex.run_ready();
  EXPECT_EQ(applied, 16);
  for (int turn = 0; turn < 4; ++turn) ex.run_ready();
  EXPECT_EQ(applied, 30) << "a slice at a time, every other turn";
  (void)ex.waker()->wait(Duration(0));
  ex.run_ready();
  EXPECT_FALSE(ex.waker()->wait(Duration(0))) << "nothing left, no wake";

  // A few items within the slice are applied in one turn, as before.
  for (int i = 0; i < 3; ++i) tx.send(i);
  ex.run_ready();
  EXPECT_EQ(applied, 33);
}

TEST(ChannelSlices, AFloodOfMessagesLetsTheWindowDrawBetweenSlices) {
  headless::TestApp t;
  auto [tx, rx] = channel<int>();
  Flood flood;
  struct View {
    AnyElement render(Window&, Context<View>&) { return div(); }
  };
  auto win = t.open_window<View>([](Window&, Context<View>&) { return View{}; });
  Task loop = receive_on(
      t.app().executor(), std::move(rx),
      [&](int) {
        g_now += std::chrono::milliseconds(1);
        flood.frame_seen.push_back(win.window().frame_count());
        // Every message changes what the window shows.
        win.window().refresh();
        return true;
      },
      [] {}, std::chrono::milliseconds(8), &fake_now);
  for (int i = 0; i < 40; ++i) tx.send(i);
  while (flood.frame_seen.size() < 40) t.run_until_parked();
  // Each slice of eight saw the frame the one before it left drawn.
  for (std::size_t i = 8; i < 40; i += 8)
    EXPECT_GT(flood.frame_seen[i], flood.frame_seen[i - 1]) << "item " << i;
  for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(flood.frame_seen[i], flood.frame_seen[0]);
}

}  // namespace
