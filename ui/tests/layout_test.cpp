/*
 * Checks flex, block, absolute and text layout by opening small element trees in a headless window
 * and comparing the bounds found by id with numbers worked out by hand. Plain layouts are rows in
 * a table that one test walks, opening a fresh app and window for each row. The remaining tests
 * keep one window open and drive it by wheel, scroll handle or click, because they check state
 * that carries over from frame to frame. An offset set through a handle needs a refresh and a draw
 * before the boxes move, while wheel steps are checked straight away.
 */
#include <gtest/gtest.h>

#include "ui/tests/support/fixture.h"

using namespace ui;
using uitest::open_tree;

namespace {

// Expected bounds of the element with this id, in window pixels. Positions count from the window's
// corner, not from the parent, so nested boxes include their ancestors' offsets.
struct Box {
  const char* id;
  float x, y, w, h;
};

// The tree is held as a builder, not a finished element, since the view's render function calls it
// to get an element. Ids left out of expect go unchecked.
struct Case {
  const char* name;
  std::function<AnyElement()> tree;
  std::vector<Box> expect;
};

// The width is a starting size, not a guarantee: in a flex row that is too narrow, such a box
// still shrinks unless a minimum stops it.
Div box(const char* id, float w, float h) { return div().id(id).w(px(w)).h(px(h)); }

std::vector<Case> cases() {
  return {
      {"row of fixed boxes",
       [] {
         return div().flex().w(px(300)).h(px(100)).child(box("a", 50, 20)).child(box("b", 70, 30));
       },
       {{"a", 0, 0, 50, 20}, {"b", 50, 0, 70, 30}}},
      {"column with padding and gap stretches widths",
       [] {
         // No height is set on the root, so it comes from the content: 10 + 20 + 5 + 30 + 10 = 75.
         // The children have no width and stretch to 200 - 2 * 10 = 180.
         return div()
             .id("root")
             .flex_col()
             .p(px(10))
             .gap(px(5))
             .w(px(200))
             .child(div().id("a").h(px(20)))
             .child(div().id("b").h(px(30)));
       },
       {{"root", 0, 0, 200, 75}, {"a", 10, 10, 180, 20}, {"b", 10, 35, 180, 30}}},
      {"grow takes the free space",
       [] {
         return div()
             .flex()
             .w(px(300))
             .h(px(10))
             .child(box("a", 50, 10))
             .child(div().id("b").flex_grow())
             .child(box("c", 50, 10));
       },
       {{"b", 50, 0, 200, 10}, {"c", 250, 0, 50, 10}}},
      {"shrink respects a min size",
       [] {
         // The boxes overflow by 60. An even split would leave both at 50, but b stops at its
         // minimum of 60, so a gives up the rest and ends at 40.
         return div()
             .flex()
             .w(px(100))
             .h(px(10))
             .child(box("a", 80, 10))
             .child(box("b", 80, 10).min_w(px(60)));
       },
       {{"a", 0, 0, 40, 10}, {"b", 40, 0, 60, 10}}},
      {"flex_1 siblings share equally with gaps",
       [] {
         return div()
             .flex()
             .gap(px(10))
             .w(px(320))
             .h(px(10))
             .child(div().id("a").flex_1())
             .child(div().id("b").flex_1())
             .child(div().id("c").flex_1());
       },
       {{"a", 0, 0, 100, 10}, {"b", 110, 0, 100, 10}, {"c", 220, 0, 100, 10}}},
      {"wrap breaks lines at the width",
       [] {
         // Three boxes would need 3 * 30 + 2 * 10 = 110, more than 100, so a line holds two. The
         // gap separates lines too, which puts them at y 0, 20 and 40.
         auto d = div().flex().flex_wrap().gap(px(10)).w(px(100));
         // The result of child is dropped, so this relies on child changing d in place.
         for (auto id : {"w0", "w1", "w2", "w3", "w4"}) d.child(box(id, 30, 10));
         return d;
       },
       {{"w1", 40, 0, 30, 10}, {"w2", 0, 20, 30, 10}, {"w4", 0, 40, 30, 10}}},
      {"absolute children use insets",
       [] {
         // Insets count from the parent's edge and ignore its padding: corner starts at 200 - 20 -
         // 50 = 130, and fill is 200 - 2 * 5 = 190 wide. The absolute boxes take no room, so flow
         // still sits at the padding corner, 7, 7.
         return div()
             .id("p")
             .relative()
             .w(px(200))
             .h(px(100))
             .p(px(7))
             .child(div().id("corner").absolute().top(px(10)).right(px(20)).w(px(50)).h(px(30)))
             .child(div().id("fill").absolute().left(px(5)).right(px(5)).top(px(0)).bottom(px(0)))
             .child(box("flow", 10, 10));
       },
       {{"corner", 130, 10, 50, 30}, {"fill", 5, 0, 190, 100}, {"flow", 7, 7, 10, 10}}},
      // Popovers hung above, below and at a short row: each keeps its rows one under the
      // other at their own heights, the scrolling list among them too.
      {"absolute columns with open heights take their content's",
       [] {
         auto rows = [](const char* a, const char* b) {
           return div().flex_col().child(div().id(a).h(px(20))).child(div().id(b).h(px(20)));
         };
         // The top padding puts the short row at y 200 to 228. The box above ends at 228 - 36 =
         // 192 and is 6 + 20 + 40 + 6 = 72 high, hence y 120. The loose box has no insets and
         // stays where the flow would have put it.
         return div().w(px(300)).pt(px(200)).child(
             div()
                 .relative()
                 .h(px(28))
                 .child(div()
                            .id("above")
                            .absolute()
                            .bottom(px(36))
                            .left(px(0))
                            .w(px(80))
                            .flex_col()
                            .p(px(6))
                            .child(div().id("label").h(px(20)))
                            .child(rows("l0", "l1").id("list").max_h(px(100)).overflow_y_scroll()))
                 .child(rows("b0", "b1").id("below").absolute().top(px(0)).right(px(0)).w(px(80)))
                 .child(rows("n0", "n1").id("loose").absolute().w(px(50))));
       },
       {{"above", 0, 120, 80, 72},
        {"label", 6, 126, 68, 20},
        {"list", 6, 146, 68, 40},
        {"l1", 6, 166, 68, 20},
        {"below", 220, 200, 80, 40},
        {"b1", 220, 220, 80, 20},
        {"loose", 0, 200, 50, 40},
        {"n1", 0, 220, 50, 20}}},
      {"auto margins centre and push",
       [] {
         return div()
             .flex_col()
             .w(px(200))
             .child(div().flex().h(px(100)).child(box("centred", 50, 20).m_auto()))
             .child(
                 div().flex().h(px(20)).child(box("l", 50, 20)).child(box("r", 50, 20).ml_auto()));
       },
       {{"centred", 75, 40, 50, 20}, {"l", 0, 100, 50, 20}, {"r", 150, 100, 50, 20}}},
      {"justify and align",
       [] {
         // The free width, 200 - 60 = 140, becomes two spaces of 70, so j1 starts at 20 + 70 = 90.
         return div()
             .flex()
             .justify_between()
             .items_center()
             .w(px(200))
             .h(px(50))
             .child(box("j0", 20, 10))
             .child(box("j1", 20, 30))
             .child(box("j2", 20, 10));
       },
       {{"j0", 0, 20, 20, 10}, {"j1", 90, 10, 20, 30}, {"j2", 180, 20, 20, 10}}},
      {"fractions and max sizes",
       [] {
         // The capped box could grow into the remaining 200 but stops at its maximum of 120. Its
         // height is a quarter of the row's 100.
         return div()
             .flex()
             .w(px(400))
             .h(px(100))
             .child(div().id("half").w(relative(0.5f)).h_full())
             .child(div().id("capped").flex_grow().max_w(px(120)).h(relative(0.25f)));
       },
       {{"half", 0, 0, 200, 100}, {"capped", 200, 0, 120, 25}}},
      {"text wraps at the container width",
       [] {
         return div().flex_col().w(px(40)).line_height(px(20)).child(
             div().id("t").child("aaa bbb"));
       },
       {{"t", 0, 0, 40, 40}}},
      {"row reverse places from the end",
       [] {
         return div()
             .flex_row_reverse()
             .w(px(100))
             .h(px(10))
             .child(box("r0", 20, 10))
             .child(box("r1", 30, 10));
       },
       {{"r0", 80, 0, 20, 10}, {"r1", 50, 0, 30, 10}}},
      {"block boxes stack and stretch without shrinking",
       [] {
         // The content is 40 high in a parent of 30. Block children keep their heights and run
         // past the bottom, where a flex column would have shrunk them.
         return div()
             .w(px(60))
             .h(px(30))
             .child(div().id("s0").h(px(20)))
             .child(div().id("s1").h(px(20)));
       },
       {{"s0", 0, 0, 60, 20}, {"s1", 0, 20, 60, 20}}},
      {"column centred with a max height on its content",
       [] {
         // The content wants 50 but the maximum is 30, so both boxes shrink by 10 to 15. Centring
         // uses the limited height: (100 - 30) / 2 = 35, and m1 follows at 35 + 15 = 50.
         return div().flex_col().w(px(50)).h(px(100)).justify_center().items_center().child(
             div()
                 .id("m")
                 .flex_col()
                 .max_h(px(30))
                 .child(box("m0", 10, 25))
                 .child(box("m1", 10, 25)));
       },
       {{"m", 20, 35, 10, 30}, {"m1", 20, 50, 10, 15}}},
      {"nested columns size to content",
       [] {
         // Padding and border add 5 on every side, giving 60 + 10 by 20 + 10. Without items_start
         // the row could stretch the card instead of leaving it at its content size.
         return div().flex().items_start().child(div()
                                                     .id("card")
                                                     .flex_col()
                                                     .p(px(4))
                                                     .border_1()
                                                     .child(box("c0", 30, 10))
                                                     .child(box("c1", 60, 10)));
       },
       {{"card", 0, 0, 70, 30}, {"c1", 5, 15, 60, 10}}},
  };
}

TEST(Layout, BoxesMatchHandComputedBounds) {
  for (const Case& c : cases()) {
    headless::TestApp t;
    // The view's closure gets its own copy of the builder and so holds no reference into the
    // table.
    auto build = c.tree;
    auto win = open_tree(t, [build](Window&, Context<uitest::TreeView>&) { return build(); });
    for (const Box& b : c.expect) {
      auto got = win.bounds(b.id);
      // A missing id ends the whole test, so later cases do not run; a wrong number below is
      // reported and the walk goes on.
      ASSERT_TRUE(got) << c.name << ": no bounds for " << b.id;
      EXPECT_NEAR(got->origin.x.f(), b.x, 0.01) << c.name << " " << b.id << " x";
      EXPECT_NEAR(got->origin.y.f(), b.y, 0.01) << c.name << " " << b.id << " y";
      EXPECT_NEAR(got->size.width.f(), b.w, 0.01) << c.name << " " << b.id << " width";
      EXPECT_NEAR(got->size.height.f(), b.h, 0.01) << c.name << " " << b.id << " height";
    }
  }
}

// Both containers can scroll by 60: the inner one shows 60 of 3 * 40 = 120, the outer one 100 of
// 60 + 100 = 160.
TEST(Layout, NestedScrollContainersHandTheWheelOutwardAtTheirEnds) {
  headless::TestApp t;
  auto win = open_tree(t, [](Window&, Context<uitest::TreeView>&) {
    auto inner = div().id("inner").flex_col().h(px(60)).overflow_y_scroll();
    for (auto id : {"i0", "i1", "i2"}) inner.child(div().id(id).h(px(40)));
    return div()
        .id("outer")
        .flex_col()
        .w(px(100))
        .h(px(100))
        .overflow_y_scroll()
        .child(std::move(inner))
        .child(div().id("spacer").h(px(100)));
  });
  // Steps build on one another, so their order matters. The second has 100 to give but the inner
  // list has 30 left; the surplus 70 is dropped, not passed outward, and the spacer stays at 60.
  // The outer container moves at the third step, when the inner one starts at its end. In the
  // last, i0 returns to -20, not 0, since the outer offset of 20 remains.
  struct Step {
    Point delta;
    float inner_first_y, spacer_y;
  };
  // The wheel scrolls the innermost container until it is at its end, then the outer one.
  const Step steps[] = {
      {{px(0), px(-30)}, -30, 60},
      {{px(0), px(-100)}, -60, 60},
      {{px(0), px(-20)}, -80, 40},
      {{px(0), px(500)}, -20, 40},  // back up: the inner one first
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(win.scroll("inner", s.delta));
    EXPECT_NEAR(win.bounds("i0")->origin.y.f(), s.inner_first_y, 0.01);
    EXPECT_NEAR(win.bounds("spacer")->origin.y.f(), s.spacer_y, 0.01);
  }
}

TEST(Layout, AScrollHandleRecordsTheViewportAndScrollsToChildren) {
  headless::TestApp t;
  // Declared before the window, whose view refers to it by reference, so it outlives that view.
  ScrollHandle handle;
  auto win = open_tree(t, [&](Window&, Context<uitest::TreeView>&) {
    auto col =
        div().id("col").flex_col().w(px(40)).h(px(50)).overflow_y_scroll().track_scroll(handle);
    for (int i = 0; i < 10; ++i) col.child(div().id("c" + std::to_string(i)).h(px(20)));
    return col;
  });
  EXPECT_EQ(handle.bounds(), bounds(point(px(0), px(0)), size(px(40), px(50))));
  // Ten rows of 20 less the viewport of 50 leave 150 to scroll.
  EXPECT_EQ(handle.max_offset(), size(px(0), px(150)));
  // Item 5 spans 100 to 120, below the view, so the list moves just far enough to show its bottom:
  // 120 - 50 = 70.
  handle.scroll_to_item(5);
  EXPECT_EQ(handle.offset().y, px(-70));
  // The handle's offset changes at once, but element bounds come from the last frame drawn.
  win.window().refresh();
  win.draw();
  EXPECT_EQ(win.bounds("c5")->bottom(), px(50));
  // Item 1 spans 20 to 40 and now lies above the view, so its top is aligned instead, at offset
  // 20.
  handle.scroll_to_item(1);
  EXPECT_EQ(handle.offset().y, px(-20));
}

TEST(Layout, TheRootRenderSetsTheTextSizeOfItsOwnFrame) {
  headless::TestApp t;
  auto win = open_tree(t, [](Window& w, Context<uitest::TreeView>&) {
    // Set while the root renders, before its tree is laid out, so the very first frame must
    // already measure with it.
    w.base_text_style().size = px(20);
    w.base_text_style().line_height = px(24);
    return div().flex().items_start().child(div().id("label").child("abcd"));
  });
  // Four characters at half an em of 20 px, one line of 24 px.
  EXPECT_EQ(win.bounds("label")->size, size(px(40), px(24)));
}

// The child is 200 wide in a 50 px clip. A click at x 150 falls inside the child's own bounds but
// outside the clip, so it must not reach the handler; one at x 10 must.
TEST(Layout, OverflowHiddenClipsHitTesting) {
  headless::TestApp t;
  int clicks = 0;
  auto win = open_tree(t, [&](Window&, Context<uitest::TreeView>&) {
    return div().w(px(50)).h(px(50)).overflow_hidden().child(
        div().id("wide").w(px(200)).h(px(20)).on_click(
            [&](const ClickEvent&, Window&, App&) { ++clicks; }));
  });
  win.click(point(px(150), px(10)));
  EXPECT_EQ(clicks, 0);
  win.click(point(px(10), px(10)));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
