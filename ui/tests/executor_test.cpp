/*
 * Exercises the app's task scheduling on a headless app: timers, repeating jobs and channel
 * receivers. Time moves when a test calls advance_clock, and run_until_parked runs the work that
 * is ready, so expectations are exact and need no sleeping. A Task handle owns its work:
 * destroying or overwriting it cancels, while detach lets the work outlive the handle. Callbacks
 * capture test locals by reference, so those locals must outlive the tasks.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

using namespace ui;

namespace {

TEST(Executor, TimersFireOnTheVirtualClockAndDropCancels) {
  headless::TestApp t;
  App& app = t.app();
  std::vector<std::string> log;
  Task a = app.timer(millis(100), [&](App&) { log.push_back("a"); });
  Task b = app.timer(millis(50), [&](App&) { log.push_back("b"); });
  Task c = app.timer(millis(70), [&](App&) { log.push_back("c"); });
  c = Task();  // replacing the handle cancels the timer
  app.timer(millis(200), [&](App&) { log.push_back("detached"); }).detach();
  {
    // The handle dies at the closing brace, before the clock moves, so this timer never logs
    // although it has the earliest deadline.
    Task dropped = app.timer(millis(10), [&](App&) { log.push_back("dropped"); });
  }
  t.advance_clock(millis(99));
  EXPECT_EQ(log, std::vector<std::string>{"b"});
  t.advance_clock(millis(1));
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  t.advance_clock(seconds_f(1));
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "detached"}));
}

struct Ticker {
  int ticks = 0;
  Task task;
};

TEST(Executor, RepeatingTasksEndWithTheirEntity) {
  headless::TestApp t;
  App& app = t.app();
  std::optional<Entity<Ticker>> ticker = app.new_entity<Ticker>([](Context<Ticker>& cx) {
    Ticker tk;
    // Detached, so no handle holds the job; releasing the entity is what ends it.
    cx.repeat(seconds_f(1), [](Ticker& tk, Context<Ticker>&) -> std::optional<Duration> {
        ++tk.ticks;
        return seconds_f(1);
      }).detach();
    return tk;
  });
  // Ticks land at 1, 2 and 3 s; the fourth would be due at 4 s.
  t.advance_clock(millis(3500));
  EXPECT_EQ(ticker->read(app).ticks, 3);
  WeakEntity<Ticker> weak = ticker->downgrade();
  ticker.reset();
  t.advance_clock(seconds_f(5));
  EXPECT_TRUE(weak.released());
  // Nothing may stay scheduled for the released entity, or the loop would keep waking for it.
  EXPECT_FALSE(app.executor().next_due());
}

TEST(Executor, AJobThatReschedulesItselfAtOnceDoesNotHoldTheLoop) {
  headless::TestApp t;
  int runs = 0;
  Task spin = t.app().repeat(Duration(0), [&](App&) -> std::optional<Duration> {
    ++runs;
    return Duration(0);
  });
  t.run_until_parked();
  EXPECT_GT(runs, 0);
  spin = Task();
  // Taken after the cancel, so a single further run would show up as a difference.
  int after = runs;
  t.advance_clock(millis(10));
  EXPECT_EQ(runs, after);
}

TEST(Executor, ReplacingATimerHandleRestartsIt) {
  // A notice shown twice stays for its full time after the second showing.
  headless::TestApp t;
  App& app = t.app();
  std::optional<std::string> notice;
  Task hide;
  auto show = [&](std::string text) {
    notice = std::move(text);
    // Assigning over the old handle cancels its timer. The first would fire at 2500 ms and clear
    // "two"; the second, set at 2000 ms, fires at 4500 ms.
    hide = app.timer(millis(2500), [&](App&) { notice.reset(); });
  };
  show("one");
  t.advance_clock(millis(2000));
  show("two");
  t.advance_clock(millis(2000));
  EXPECT_EQ(notice, "two");
  t.advance_clock(millis(500));
  EXPECT_FALSE(notice);
}

TEST(Executor, ChannelsCarryBurstsFromThreadsInOrder) {
  headless::TestApp t;
  App& app = t.app();
  auto [tx, rx] = channel<int>();
  std::vector<int> got;
  bool closed = false;
  Task loop = app.receive(
      std::move(rx),
      [&](int v, App&) {
        got.push_back(v);
        return true;
      },
      [&](App&) { closed = true; });
  {
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) {
      // Each thread sends through its own copy; tx itself stays alive, which keeps the channel
      // open after the threads end.
      Sender<int> s = tx;
      threads.emplace_back([s, k] {
        // The thousands digit names the sending thread: 2017 is item 17 of thread 2.
        for (int i = 0; i < 100; ++i) s.send(k * 1000 + i);
      });
    }
    for (auto& th : threads) th.join();
  }
  // With a zero timeout this passes only if the sends have already left a wake pending.
  EXPECT_TRUE(app.executor().waker()->wait(Duration(0)));
  t.run_until_parked();
  ASSERT_EQ(got.size(), 400u);
  for (int k = 0; k < 4; ++k) {
    int last = -1;
    // Threads may interleave freely; order is checked within one sender's items.
    for (int v : got)
      if (v / 1000 == k) {
        EXPECT_GT(v, last);
        last = v;
      }
  }
  EXPECT_FALSE(closed);
  { auto drop = std::move(tx); }
  t.run_until_parked();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(loop.finished());
}

TEST(Executor, AReceiverHandsOutItemsInTheOrderSentAndClosesOnlyOnceAllAreTaken) {
  auto made = channel<int>();
  // Held in an optional so that reset can destroy the sole sender mid-test.
  std::optional<Sender<int>> tx(std::move(made.first));
  Receiver<int> rx = std::move(made.second);
  for (int i = 0; i < 3; ++i) tx->send(i);
  EXPECT_EQ(rx.try_recv(), 0);
  // Sent while earlier items wait to be taken: after them.
  tx->send(3);
  std::vector<int> got;
  while (auto v = rx.try_recv()) got.push_back(*v);
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(rx.empty());
  tx->send(4);
  tx->send(5);
  EXPECT_EQ(rx.try_recv(), 4);
  tx.reset();
  EXPECT_FALSE(rx.empty()) << "one item is still to be taken";
  EXPECT_FALSE(rx.closed());
  EXPECT_EQ(rx.try_recv(), 5);
  EXPECT_TRUE(rx.empty());
  EXPECT_TRUE(rx.closed());
}

TEST(Executor, AStoppedReceiverDropsLaterSends) {
  headless::TestApp t;
  auto [tx, rx] = channel<int>();
  int seen = 0;
  // Returning false ends the receiver: item 1 gives true, item 2 gives false, and item 3 is never
  // handed over.
  Task loop = t.app().receive(std::move(rx), [&](int, App&) { return ++seen < 2; });
  tx.send(1);
  tx.send(2);
  tx.send(3);
  t.run_until_parked();
  EXPECT_EQ(seen, 2);
  EXPECT_FALSE(tx.send(4));
}

TEST(Executor, EventsThatKeepArrivingLeaveTheLoopAfterAFewFrames) {
  // An answer streaming in sends more events while each frame draws; the loop must hand back to
  // the window's input within a few frames rather than settle only once the stream ends.
  headless::TestApp t;
  auto [tx, rx] = channel<int>();
  int renders = 0;
  struct View {
    int* renders;
    Sender<int>* tx;
    AnyElement render(Window&, Context<View>&) {
      ++*renders;
      // Every render queues another event, whose receiver refreshes the window again, so the work
      // never runs out by itself.
      tx->send(*renders);
      return div();
    }
  };
  auto win = t.open_window<View>([&](Window&, Context<View>&) { return View{&renders, &tx}; });
  Task loop = t.app().receive(std::move(rx), [&](int, App& app) {
    win.handle().update(app, [](Window& w, App&) { w.refresh(); });
    return true;
  });
  // Leaves out renders made while the window opened.
  renders = 0;
  t.run_until_parked();
  EXPECT_GE(renders, 1);
  EXPECT_LE(renders, 4);
}

}  // namespace
