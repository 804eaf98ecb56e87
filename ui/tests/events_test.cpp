/*
 * Sends mouse, wheel, keyboard, focus and file drop input into headless windows and checks which
 * listeners run, in what order, and what the next frame looks like. Most tests build a small tree
 * whose listeners write to a local log, send input at fixed points, and compare the log or the
 * laid out bounds. The tree is built again for a new frame, so state that must last is kept
 * outside the builder or in a view entity. Delays, click counts and animations depend on the app's
 * clock, which the tests advance by hand.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "ui/tests/support/fixture.h"
#include "ui/tests/support/text_recorder.h"

using namespace ui;
using uitest::open_tree;
using uitest::TreeView;

namespace {

using Log = std::vector<std::string>;

TEST(Events, CaptureRunsRootInwardThenBubbleTargetOutward) {
  struct Case {
    const char* stopper;  // the listener that stops propagation, if any
    Log expect;
  };
  const Case cases[] = {
      {"", {"outer-capture", "inner-capture", "inner-bubble", "outer-bubble"}},
      {"outer-capture", {"outer-capture"}},
      {"inner-bubble", {"outer-capture", "inner-capture", "inner-bubble"}},
  };
  for (const Case& c : cases) {
    headless::TestApp t;
    Log log;
    // Held as a string so that the comparison in the listener is by content, not by pointer.
    std::string stopper = c.stopper;
    // Makes a listener that logs its name before it may stop propagation, so the stopper itself is
    // the last entry in the log.
    auto rec = [&log, stopper](std::string who) {
      return [&log, stopper, who](const MouseDownEvent&, Window&, App& app) {
        log.push_back(who);
        if (who == stopper) app.stop_propagation();
      };
    };
    auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
      return div()
          .id("outer")
          .size(px(100))
          .capture_any_mouse_down(rec("outer-capture"))
          .on_mouse_down(MouseButton::Left, rec("outer-bubble"))
          .child(div()
                     .id("inner")
                     .size(px(50))
                     .capture_any_mouse_down(rec("inner-capture"))
                     .on_mouse_down(MouseButton::Left, rec("inner-bubble")));
    });
    // The point lies in the 50 wide inner box and so in the outer one too; all four listeners are
    // candidates.
    win.mouse_down(point(px(10), px(10)));
    EXPECT_EQ(log, c.expect) << "stopper " << c.stopper;
  }
}

// A listener may ask for a frame while the press is dispatched: the listeners of the frame the
// press came to still run, and the frame asked for, with the tree the listener changed, follows.
TEST(Events, AListenerThatDrawsLetsTheRestOfItsDispatchRun) {
  headless::TestApp t;
  Log log;
  bool swapped = false;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    // The listener below captures this name by value. The one built for the first frame therefore
    // logs "before" even though swapped is already true when it runs.
    const std::string inner = swapped ? "after" : "before";
    return div()
        .id("outer")
        .size(px(100))
        .capture_any_mouse_down([&](const MouseDownEvent&, Window& w, App&) {
          log.push_back("outer");
          // Only the first press draws. The second finds the flag set and returns, so it goes
          // through the tree named "after" without another nested draw.
          if (std::exchange(swapped, true)) return;
          w.refresh();
          w.draw();
        })
        .child(div().id(inner).size(px(50)).on_mouse_down(
            MouseButton::Left,
            [&log, inner](const MouseDownEvent&, Window&, App&) { log.push_back(inner); }));
  });
  // Taken before the press, so that the later comparison proves a frame was drawn because of it.
  const uint64_t frames = win.window().frame_count();
  win.mouse_down(point(px(10), px(10)));
  EXPECT_EQ(log, (Log{"outer", "before"}));
  EXPECT_GT(win.window().frame_count(), frames);
  EXPECT_TRUE(win.bounds("after"));
  win.mouse_down(point(px(10), px(10)));
  EXPECT_EQ(log, (Log{"outer", "before", "outer", "after"}));
}

TEST(Events, MouseDownListenersIgnoreOtherButtonsAndUnhoveredPresses) {
  headless::TestApp t;
  int presses = 0;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div().size(px(200)).child(div().id("b").size(px(50)).on_mouse_down(
        MouseButton::Left, [&](const MouseDownEvent&, Window&, App&) { ++presses; }));
  });
  // The right button is pressed inside the box, then the left one at (100, 100), which is inside
  // the parent but outside the 50 wide box. Each press fails on one condition alone.
  win.mouse_down(point(px(10), px(10)), MouseButton::Right);
  win.mouse_down(point(px(100), px(100)));
  EXPECT_EQ(presses, 0);
  win.mouse_down(point(px(10), px(10)));
  EXPECT_EQ(presses, 1);
}

// A popover over a button: a press outside the popover closes it in the capture phase,
// before the pressed button's own listener runs.
struct Popover {
  // Starts open, so the first frame already shows the popover and a test can press it without
  // opening it.
  bool open = true;
  Log log;
  AnyElement render(Window&, Context<Popover>& cx) {
    auto root = div().size_full().child(div().id("button").w(px(100)).h(px(20)).on_click(
        cx.listener([](Popover& p, const ClickEvent&, Window&, Context<Popover>& cx) {
          // The text records the state at the time of the click: "button while open" would mean
          // the popover had not been closed first.
          p.log.push_back(p.open ? "button while open" : "button");
          cx.notify();
        })));
    // The popover is only in the tree while open is set, so the listener that clears it must also
    // notify to get a frame without it.
    if (open)
      root.child(deferred(
          anchored()
              .position(point(px(0), px(30)))
              .child(div()
                         .id("popover")
                         .w(px(80))
                         .h(px(40))
                         .on_mouse_down_out(cx.listener(
                             [](Popover& p, const MouseDownEvent&, Window&, Context<Popover>& cx) {
                               // Cleared during the press, ahead of the button's click, which
                               // needs the release as well.
                               p.open = false;
                               p.log.push_back("closed");
                               cx.notify();
                             }))
                         .on_click(
                             cx.listener([](Popover& p, const ClickEvent&, Window&,
                                            Context<Popover>&) { p.log.push_back("popover"); })))));
    return root;
  }
};

TEST(Events, AWheelCapturedOutsideReachesTheInnerElementOnlyIfLetThrough) {
  // The same tree runs twice with a fresh app and log, and the flag is captured by value in the
  // capture listener.
  for (bool stop : {false, true}) {
    headless::TestApp t;
    Log log;
    auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
      return div()
          .id("outer")
          .size(px(100))
          .capture_scroll_wheel([&, stop](const ScrollWheelEvent&, Window&, App& app) {
            log.push_back("outer-capture");
            if (stop) app.stop_propagation();
          })
          .child(div().id("inner").size(px(50)).on_scroll_wheel(
              [&](const ScrollWheelEvent&, Window&, App&) { log.push_back("inner"); }));
    });
    win.scroll(point(px(10), px(10)), point(px(0), px(-20)));
    // Both boxes end at 100 or before, so this step adds nothing to the log, not even the capture
    // entry.
    win.scroll(point(px(300), px(300)), point(px(0), px(-20)));  // over neither
    EXPECT_EQ(log, stop ? Log{"outer-capture"} : Log({"outer-capture", "inner"}));
  }
}

TEST(Events, PopoverClosesOnAPressOutsideSeenInCapture) {
  headless::TestApp t;
  auto win = t.open_window<Popover>([](Window&, Context<Popover>&) { return Popover{}; });
  auto root = *root_view<Popover>(win.window());
  auto pb = win.bounds("popover");
  ASSERT_TRUE(pb);
  // The position given to the anchored element is its top left corner here: 30 down, which leaves
  // a gap of 10 below the 20 high button.
  EXPECT_EQ(*pb, bounds(point(px(0), px(30)), size(px(80), px(40))));
  // A press inside the popover must not count as outside it, so the log gains "popover" and no
  // "closed".
  ASSERT_TRUE(win.click("popover"));
  EXPECT_EQ(root.read(t.app()).log, Log{"popover"});
  // One click does both: the press closes the popover and the button's own click still goes
  // through, with open already false.
  ASSERT_TRUE(win.click("button"));
  EXPECT_EQ(root.read(t.app()).log, (Log{"popover", "closed", "button"}));
  EXPECT_FALSE(win.bounds("popover"));
}

TEST(Events, ClickCountsAndClicksNeedPressAndReleaseOnTheElement) {
  headless::TestApp t;
  std::vector<int> counts;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div().size(px(300)).child(div().id("target").size(px(50)).on_click(
        [&](const ClickEvent& e, Window&, App&) { counts.push_back(e.click_count()); }));
  });
  // The target covers 0 to 50 and the parent 300, so the second point is over the parent alone.
  Point in = point(px(10), px(10)), out = point(px(200), px(200));
  win.click(in);
  win.click(in);
  // A pause of 100 ms still belongs to the same series, so the third click counts 3.
  t.advance_clock(millis(100));
  win.click(in);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  // After a full second the series is over and the next click counts 1 again.
  t.advance_clock(seconds_f(1));
  win.click(in);
  // A press inside released outside, then a press outside released inside: neither is a click, so
  // the list keeps its four entries.
  win.mouse_down(in);
  win.mouse_up(out);
  win.mouse_down(out);
  win.mouse_up(in);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1}));
}

struct Focusable {
  // The handles are created once with the view and reused in each render; new ones per frame would
  // lose the focus between frames.
  FocusHandle a = FocusHandle::create(), a_child = FocusHandle::create(), b = FocusHandle::create();
  Log log;
  // Keeps the focus observers registered for as long as the view lives.
  std::vector<Subscription> subs;
  AnyElement render(Window&, Context<Focusable>&) {
    return div()
        .flex()
        .size_full()
        .child(div().id("a").track_focus(a).size(px(100)).child(
            div().id("a-child").track_focus(a_child).size(px(40))))
        .child(div().id("b").track_focus(b).size(px(100)));
  }
};

TEST(Events, FocusMovesByPressAndByHandleWithFocusOutObservers) {
  headless::TestApp t;
  auto win = t.open_window<Focusable>([](Window& w, Context<Focusable>& cx) {
    Focusable f;
    // Both observers watch "a" together with what is nested in it, so focus on the child counts as
    // being in.
    f.subs.push_back(cx.on_focus_out(
        f.a, w, [](Focusable& f, Window&, Context<Focusable>&) { f.log.push_back("a out"); }));
    f.subs.push_back(cx.on_focus_in(
        f.a, w, [](Focusable& f, Window&, Context<Focusable>&) { f.log.push_back("a in"); }));
    return f;
  });
  auto root = *root_view<Focusable>(win.window());
  const Focusable& f = root.read(t.app());
  Window& w = win.window();
  // The press focuses the innermost tracked box. Its parent then contains the focus without having
  // it, and the child counts as within the focus because it holds it itself.
  win.click("a-child");
  EXPECT_TRUE(f.a_child.is_focused(w));
  EXPECT_TRUE(f.a.contains_focused(w));
  EXPECT_TRUE(f.a_child.within_focused(w));
  EXPECT_FALSE(f.b.contains_focused(w));
  // Moving inside "a" is neither in nor out.
  f.a.focus(w);
  // A frame follows each focus change, so an entry wrongly logged for the step from child to
  // parent would show up in the log.
  win.draw();
  f.b.focus(w);
  win.draw();
  EXPECT_EQ(f.log, (Log{"a in", "a out"}));
  // The child is 40 high, so at y 80 only "a" itself is there to take the focus.
  win.click(point(px(50), px(80)));  // inside "a" but outside its child
  EXPECT_TRUE(f.a.is_focused(w));
  EXPECT_EQ(f.log, (Log{"a in", "a out", "a in"}));
}

TEST(Events, HoverStylesEnterLeaveCursorsAndDrops) {
  headless::TestApp t;
  Log log;
  std::vector<std::filesystem::path> dropped;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div().size_full().child(
        div()
            .id("card")
            .group("card")
            .size(px(50))
            .bg(rgb(0x000000))
            .hover([](StyleRefinement s) { return s.bg(rgb(0xff0000)).w(px(60)); })
            .cursor_pointer()
            .on_hover([&](bool h, Window&, App&) { log.push_back(h ? "enter" : "leave"); })
            .on_drop([&](const FileDropEvent& e, Window&, App&) { dropped = e.paths; })
            .child(div().id("badge").size(px(10)).group_hover(
                "card", [](StyleRefinement s) { return s.h(px(20)); })));
  });
  // The size before any hover; the style below widens the card from 50 to 60, which makes the
  // hover visible in the layout.
  EXPECT_EQ(win.bounds("card")->size.width, px(50));
  win.move_to(point(px(10), px(10)));
  EXPECT_EQ(win.bounds("card")->size.width, px(60));
  // The badge reacts to the group, not to its own hover: its height goes from 10 to 20 because the
  // card is hovered.
  EXPECT_EQ(win.bounds("badge")->size.height, px(20));
  EXPECT_EQ(win.window().cursor(), CursorStyle::PointingHand);
  win.move_to(point(px(300), px(300)));
  EXPECT_EQ(win.bounds("card")->size.width, px(50));
  EXPECT_EQ(win.window().cursor(), CursorStyle::Arrow);
  EXPECT_EQ(log, (Log{"enter", "leave"}));
  win.move_to(point(px(10), px(10)));
  // The event's position is still over the card, so the leave has to come from the exit itself and
  // not from a hit test.
  win.window().dispatch_mouse(MouseExitEvent{point(px(10), px(10))});
  win.draw();
  EXPECT_EQ(log, (Log{"enter", "leave", "enter", "leave"}));
  EXPECT_EQ(win.bounds("card")->size.width, px(50));
  win.drop_files(point(px(5), px(5)), {"/tmp/a.png"});
  EXPECT_EQ(dropped, std::vector<std::filesystem::path>{"/tmp/a.png"});
}

// A wheel step brings another row under the resting pointer. A hover style of paint alone (the
// opacity of a row's hidden actions) follows in the frame the step draws, painted as a frame
// drawn again would paint it; one that changes the layout takes a second frame.
TEST(Events, HoverStylesFollowAWheelStepUnderTheRestingPointer) {
  // The first pass changes opacity alone, the second also the height, which needs a new layout.
  for (bool changes_layout : {false, true}) {
    SCOPED_TRACE(changes_layout ? "layout" : "paint");
    headless::TestApp t;
    // The 50 rows are 25 high in a view of 100, so four fit at a time.
    ListState state(50, ListAlignment::Top, px(0));
    auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
      return div().flex_col().w(px(200)).h(px(100)).child(
          list(state, [&](size_t i, Window&, App&) {
            // Each row is its own group under a distinct name; a shared name would light up the
            // actions of all rows at once.
            const std::string row = "row-" + std::to_string(i);
            return AnyElement(div().id(row).group(row).h(px(25)).child(
                div()
                    .h(px(10))
                    .bg(rgb(0x336699))
                    .opacity(0)
                    .group_hover(row, [&](StyleRefinement s) {
                      return changes_layout ? s.opacity(1).h(px(20)) : s.opacity(1);
                    })));
          }).size_full());
    });
    win.move_to(point(px(50), px(10)));
    const uint64_t before = win.window().frame_count();
    // A step of 50 is two rows, so the pointer resting at y 10 goes from row 0 to row 2 without
    // moving.
    win.scroll(point(px(50), px(10)), point(px(0), px(-50)));
    EXPECT_EQ(win.window().frame_count() - before, changes_layout ? 2u : 1u);
    // Flattens the painted operations into tuples, which compare by kind, bounds and color. This
    // lets two frames be checked for equality as a whole.
    auto ops = [&] {
      std::vector<std::tuple<int, Bounds, float, float, float, float>> out;
      for (const headless::PaintOp& op : win.painted())
        out.emplace_back(op.kind, op.bounds, op.color.r, op.color.g, op.color.b, op.color.a);
      return out;
    };
    // Must be taken before the refresh below, which draws the frame it is compared with.
    const auto stepped = ops();
    win.window().refresh();
    win.draw();
    EXPECT_EQ(stepped, ops());
    // The row under the pointer shows its actions, the others (in layers at opacity 0) do not.
    size_t layers = 0, actions = 0;
    for (const headless::PaintOp& op : win.painted()) {
      // The comparison adds 1 or 0, so this counts the pushed layers; the next line counts the
      // quads in the actions' color.
      layers += op.kind == headless::PaintOp::PushLayer;
      actions += op.kind == headless::PaintOp::Quad && op.color == rgb(0x336699);
    }
    // All four visible rows paint their quad, but the one under the pointer is at full opacity and
    // needs no layer, which leaves three.
    EXPECT_EQ(actions, 4u);
    EXPECT_EQ(layers, 3u);
  }
}

struct Themed {
  // Starts as Light, so that reading Dark later proves the observer ran and asked the window.
  Appearance seen = Appearance::Light;
  int calls = 0;
  Subscription sub;
  AnyElement render(Window&, Context<Themed>&) { return div(); }
};

TEST(Events, AppearanceObserversRunWhenTheWindowRereadsIt) {
  headless::TestApp t;
  auto win = t.open_window<Themed>([](Window& w, Context<Themed>& cx) {
    Themed th;
    th.sub = cx.observe_window_appearance(w, [](Themed& th, Window& w, Context<Themed>&) {
      th.seen = w.appearance();
      ++th.calls;
    });
    return th;
  });
  auto root = *root_view<Themed>(win.window());
  // Changes what the platform reports; the window takes it over when refresh_appearance is called.
  win.platform_window().set_appearance(Appearance::Dark);
  win.window().refresh_appearance();
  EXPECT_EQ(root.read(t.app()).seen, Appearance::Dark);
  EXPECT_EQ(root.read(t.app()).calls, 1);
  // Overwriting the subscription drops it, so the next refresh must leave the count at 1.
  root.update(t.app(), [](Themed& th, Context<Themed>&) { th.sub = Subscription(); });
  win.window().refresh_appearance();
  EXPECT_EQ(root.read(t.app()).calls, 1);
}

TEST(Events, TooltipsShowAfterTheDelayAndHideOnLeave) {
  headless::TestApp t;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div().size_full().child(div().id("target").size(px(50)).tooltip(
        [](Window&, App&) { return div().id("tooltip").w(px(80)).h(px(20)); }));
  });
  win.move_to(point(px(10), px(10)));
  // Still nothing at 400 ms; the next step brings the total to 500 and the tooltip appears.
  t.advance_clock(millis(400));
  EXPECT_FALSE(win.bounds("tooltip"));
  t.advance_clock(millis(100));
  // It is placed from the pointer and not from the target: same x as the pointer at (10, 10), and
  // 20 further down.
  EXPECT_EQ(win.bounds("tooltip"), bounds(point(px(10), px(30)), size(px(80), px(20))));
  // A move within the target keeps the tooltip open; only leaving the target hides it.
  win.move_to(point(px(10), px(20)));
  EXPECT_TRUE(win.bounds("tooltip"));
  win.move_to(point(px(300), px(300)));
  EXPECT_FALSE(win.bounds("tooltip"));
}

TEST(Events, ActiveStylesHoldWhileThePressLasts) {
  headless::TestApp t;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div().size_full().child(div().id("button").w(px(50)).h(px(20)).active(
        [](StyleRefinement s) { return s.h(px(24)); }));
  });
  // The button grows from 20 to 24 while it is held and must shrink again on release, without the
  // pointer moving.
  win.mouse_down(point(px(10), px(10)));
  EXPECT_EQ(win.bounds("button")->size.height, px(24));
  win.mouse_up(point(px(10), px(10)));
  EXPECT_EQ(win.bounds("button")->size.height, px(20));
}

TEST(Events, DeferredLayersDrawAndHitTestAboveByPriority) {
  headless::TestApp t;
  Log log;
  // Makes a 50 wide layer in the top left corner, so the layers and the base box cover the same
  // area. Because each layer occludes, a press reaches the topmost one alone; without that, the
  // log could also hold "low" and "base".
  auto layer = [&](const char* id, int priority, uint32_t color) {
    return deferred(div()
                        .id(id)
                        .absolute()
                        .top(px(0))
                        .left(px(0))
                        .size(px(50))
                        .bg(rgb(color))
                        .occlude()
                        .on_mouse_down(MouseButton::Left, [&log, id](const MouseDownEvent&, Window&,
                                                                     App&) { log.push_back(id); }))
        .priority(priority);
  };
  // The high layer is added first, so the expected order can only come from the priorities and not
  // from the order of the children.
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div()
        .relative()
        .size(px(100))
        .child(layer("high", 2, 0x00ff00))
        .child(layer("low", 1, 0x0000ff))
        .child(div().id("base").size(px(50)).on_mouse_down(
            MouseButton::Left,
            [&](const MouseDownEvent&, Window&, App&) { log.push_back("base"); }));
  });
  win.mouse_down(point(px(10), px(10)));
  EXPECT_EQ(log, Log{"high"});
  std::vector<Rgba> quads;
  for (const auto& op : win.painted())
    if (op.kind == headless::PaintOp::Quad) quads.push_back(op.color);
  // Lower priority paints first, so blue comes before green and the high layer ends up on top. The
  // base box has no background and adds no quad.
  EXPECT_EQ(quads, (std::vector<Rgba>{rgb(0x0000ff), rgb(0x00ff00)}));
}

TEST(Events, AnchoredStaysInsideTheWindow) {
  headless::TestApp t;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div()
        .size_full()
        .child(anchored()
                   .position(point(px(780), px(590)))
                   .child(div().id("menu").w(px(100)).h(px(50))))
        .child(anchored()
                   .position(point(px(200), px(200)))
                   .anchor(Corner::BottomRight)
                   .child(div().id("tip").size(px(20))));
  });
  // At (780, 590) a menu of 100 by 50 would stick out, so it is moved back until its far corner is
  // at (800, 600), the corner of the window.
  EXPECT_EQ(*win.bounds("menu"), bounds(point(px(700), px(550)), size(px(100), px(50))));
  // The bottom right corner sits on the given point, so the origin is 200 less the size of 20, in
  // both directions.
  EXPECT_EQ(*win.bounds("tip"), bounds(point(px(180), px(180)), size(px(20), px(20))));
}

TEST(Events, CanvasHooksGetLaidOutBoundsAndAnimationsKeepFramesComing) {
  headless::TestApp t;
  std::vector<Bounds> seen;
  std::vector<float> progress;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div()
        .flex()
        .size_full()
        .child(div().w(px(30)))
        .child(
            canvas([&](const Bounds& b, Window&, App&) { seen.push_back(b); }).w(px(40)).h(px(10)))
        .child(with_animation(div().id("fade"), "fade-in", Animation(millis(100)),
                              [&](Div d, float p) {
                                // Called for each frame with the progress so far; the width
                                // follows it from 10 at the start to 110 at the end.
                                progress.push_back(p);
                                return d.opacity(p).w(px(10 + 100 * p));
                              }));
  });
  ASSERT_FALSE(seen.empty());
  // The canvas comes after a box 30 wide in the row, so its hook must see x 30 and not an origin
  // of its own.
  EXPECT_EQ(seen.back(), bounds(point(px(30), px(0)), size(px(40), px(10))));
  // Two steps of 50 and 60 ms pass the 100 ms duration. The progress still ends at exactly 1, not
  // 1.1.
  t.advance_clock(millis(50));
  t.advance_clock(millis(60));
  // Counted once the animation is over; another 100 ms must add no call, or an idle window would
  // keep drawing.
  size_t frames = progress.size();
  t.advance_clock(millis(100));
  EXPECT_EQ(progress.size(), frames);  // finished: no more frames
  ASSERT_GE(progress.size(), 3u);
  EXPECT_FLOAT_EQ(progress.front(), 0);
  EXPECT_FLOAT_EQ(progress.back(), 1);
  EXPECT_EQ(win.bounds("fade")->size.width, px(110));
}

using Recorder = ui::testing::TextRecorder;

TEST(Events, TypedTextReachesTheFocusedInputHandler) {
  headless::TestApp t;
  // Shared between the test and the window, so the text can be read here after the frames have
  // handed it over.
  auto rec = std::make_shared<Recorder>();
  FocusHandle field = FocusHandle::create();
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div().size_full().child(div().id("field").track_focus(field).size(px(100)).child(
        canvas({}, [rec, field](const Bounds& b, Window& w, App&) {
          // The handler is registered anew in each painted frame and tied to the focus handle, so
          // it gets text only while that field has the focus.
          w.handle_input(field, rec, b);
        }).size_full()));
  });
  // No field is focused yet, so this text goes nowhere and is not kept for later.
  win.type_text("lost");
  EXPECT_EQ(rec->text, "");
  win.click("field");
  // Plain keys and shift-a give text, the latter as "A", while ctrl-b gives none. With the é typed
  // next, the field holds "hiAé".
  win.keystrokes("h i shift-a ctrl-b");
  win.type_text("é");
  EXPECT_EQ(rec->text, "hiAé");
}

}  // namespace
