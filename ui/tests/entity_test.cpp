/*
 * Checks how entities live, are updated and talk to each other inside a headless app. Updates go
 * through strong or weak handles and hand the callback's result back; events, notifications and
 * deferred calls queue up until the outermost update ends. Subscriptions work as owned values: a
 * callback stays registered while its Subscription is held and ends when that is dropped or
 * overwritten. The later tests apply the same rules to window observers, quit hooks and handles of
 * closed windows.
 */
#include <gtest/gtest.h>

#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

using namespace ui;

namespace {

struct CounterEvent {
  int value;
};

struct Counter {
  using Event = CounterEvent;
  int value = 0;
};

// Holds its own subscriptions, so they end with the watcher or when one is overwritten by an empty
// Subscription.
struct Watcher {
  std::vector<std::string> log;
  Subscription sub, obs;
};

TEST(Entity, WeakUpdateAfterReleaseFailsCleanly) {
  headless::TestApp t;
  App& app = t.app();
  // Declared outside the block so that it outlives the only strong handle, which is released at
  // the closing brace.
  WeakEntity<Counter> weak;
  {
    Entity<Counter> c = app.new_entity<Counter>([](Context<Counter>&) { return Counter{5}; });
    weak = c.downgrade();
    // The callback's return value comes back inside the result: 5 is incremented first, so it
    // holds 6.
    auto r = weak.update(app, [](Counter& c, Context<Counter>&) { return ++c.value; });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, 6);
  }
  bool ran = false;
  auto r = weak.update(app, [&](Counter&, Context<Counter>&) { ran = true; });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().to_string(), "entity released");
  EXPECT_FALSE(ran);
  EXPECT_TRUE(weak.released());
}

TEST(Entity, EventsAndNotificationsArriveAfterTheOutermostUpdate) {
  headless::TestApp t;
  App& app = t.app();
  auto counter = app.new_entity<Counter>([](Context<Counter>&) { return Counter{}; });
  auto watcher = app.new_entity<Watcher>([&](Context<Watcher>& cx) {
    Watcher w;
    w.sub = cx.subscribe(
        counter, [](Watcher& w, const Entity<Counter>&, const CounterEvent& e, Context<Watcher>&) {
          w.log.push_back("event " + std::to_string(e.value));
        });
    w.obs = cx.observe(counter, [&](Watcher& w, const Entity<Counter>& c, Context<Watcher>&) {
      w.log.push_back("notified " + std::to_string(c.read(app).value));
    });
    return w;
  });
  // The three queued calls run in order once this returns. The observer reads value 1, and only
  // then does the deferred call set it to 2.
  counter.update(app, [&](Counter& c, Context<Counter>& cx) {
    c.value = 1;
    cx.emit(CounterEvent{1});
    cx.notify();
    cx.defer([](Counter& c, Context<Counter>&) { c.value = 2; });
    // Nothing is delivered while the update runs.
    EXPECT_TRUE(watcher.read(app).log.empty());
  });
  EXPECT_EQ(watcher.read(app).log, (std::vector<std::string>{"event 1", "notified 1"}));
  EXPECT_EQ(counter.read(app).value, 2);

  // Dropping the subscription ends it; the observer stays.
  watcher.update(app, [](Watcher& w, Context<Watcher>&) { w.sub = Subscription(); });
  counter.update(app, [](Counter&, Context<Counter>& cx) {
    cx.emit(CounterEvent{3});
    cx.notify();
  });
  // The log grows from two entries to three: the notification reads the 2 left by the deferred
  // call, and event 3 has no subscriber any more.
  EXPECT_EQ(watcher.read(app).log.back(), "notified 2");
  EXPECT_EQ(watcher.read(app).log.size(), 3u);
}

// EXPECT_DEATH runs the block in a child process, so the abort does not end the test program. The
// pattern wants the type name ahead of the message.
TEST(EntityDeathTest, ASecondUpdateOfTheSameEntityIsFatalAndNamesItsType) {
  EXPECT_DEATH(
      {
        headless::TestApp t;
        App& app = t.app();
        auto c = app.new_entity<Counter>([](Context<Counter>&) { return Counter{}; });
        c.update(app, [&](Counter&, Context<Counter>&) {
          c.update(app, [](Counter&, Context<Counter>&) {});
        });
      },
      "Counter.*already being updated");
}

// There is nothing to expect explicitly: the test passes if the app can be torn down while the
// view still holds both subscriptions.
TEST(Entity, ViewsWithWindowSubscriptionsCloseCleanlyWithTheApp) {
  struct Observer {
    Subscription appearance, focus;
    AnyElement render(Window&, Context<Observer>&) { return div(); }
  };
  headless::TestApp t;
  FocusHandle f = FocusHandle::create();
  t.open_window<Observer>([&](Window& w, Context<Observer>& cx) {
    Observer o;
    o.appearance = cx.observe_window_appearance(w, [](Observer&, Window&, Context<Observer>&) {});
    o.focus = cx.on_focus_out(f, w, [](Observer&, Window&, Context<Observer>&) {});
    return o;
  });
}

TEST(Entity, GlobalsAndQuitHooks) {
  headless::TestApp t;
  App& app = t.app();
  EXPECT_FALSE(app.has_global<std::string>());
  app.set_global(std::string("theme"));
  EXPECT_EQ(app.global<std::string>(), "theme");
  // No int was set before, so the default starts at 0 and the addition makes it 3.
  app.default_global<int>() += 3;
  EXPECT_EQ(app.global<int>(), 3);
  int quits = 0;
  auto hook = app.on_quit([&](App&) { ++quits; });
  {
    // This hook ends with the block; if it still ran, the count would be 101.
    auto dropped = app.on_quit([&](App&) { quits += 100; });
  }
  app.quit();
  // A second quit must not run the hooks again, or the count would be 2.
  app.quit();
  EXPECT_EQ(quits, 1);
}

TEST(Entity, WindowUpdatesFailOnceTheWindowIsGone) {
  headless::TestApp t;
  struct View {
    AnyElement render(Window&, Context<View>&) { return div(); }
  };
  auto win = t.open_window<View>([](Window&, Context<View>&) { return View{}; });
  auto root =
      win.handle().update(t.app(), [](Window& w, App&) { return root_view<View>(w).has_value(); });
  ASSERT_TRUE(root);
  EXPECT_TRUE(*root);
  // A window may close itself from its own listener.
  win.handle().update(t.app(), [](Window& w, App& app) { app.close_window(w.id()); });
  // Lets pending work finish, so that the next update meets the settled state after the close.
  t.run_until_parked();
  auto gone = win.handle().update(t.app(), [](Window&, App&) {});
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().to_string(), "window not found");
}

}  // namespace
