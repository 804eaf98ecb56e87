// The focus and the boxes that scroll: the keyboard moving to an element scrolls every box around
// it, a scrolled box and a virtual list alike, to show it (once, so the wheel then moves freely);
// what a box holds out of sight is within reach of a scroll, what a clip that does not scroll
// hides is not; and a press on a panel's empty space leaves the focus inside the panel.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/tests/support/fixture.h"

using namespace ui;
using uitest::open_tree;

namespace {

constexpr float kRow = 40;

// Ten focusable rows of 40 in a box 100 high that scrolls.
struct ScrolledRows : ::testing::Test {
  headless::TestApp t;
  ScrollHandle scroll;
  std::vector<FocusHandle> rows;
  std::optional<headless::TestWindow> win;

  void SetUp() override {
    for (int i = 0; i < 10; ++i) rows.push_back(FocusHandle::create());
    win = open_tree(t, [this](Window&, Context<uitest::TreeView>&) {
      std::vector<AnyElement> children;
      for (int i = 0; i < 10; ++i)
        children.push_back(div()
                               .id("row-" + std::to_string(i))
                               .flex_none()
                               .h(px(kRow))
                               .track_focus(rows[size_t(i)]));
      return AnyElement(div().pt(px(50)).child(div()
                                                   .id("box")
                                                   .w(px(200))
                                                   .flex()
                                                   .flex_col()
                                                   .h(px(100))
                                                   .overflow_y_scroll()
                                                   .track_scroll(scroll)
                                                   .children(std::move(children))));
    });
  }
  void draw() {
    win->window().refresh();
    win->draw();
  }
  bool shown_whole(int i) {
    const auto row = win->bounds("row-" + std::to_string(i));
    const auto box = win->bounds("box");
    return row && box && row->top() >= box->top() && row->bottom() <= box->bottom();
  }
};

TEST_F(ScrolledRows, TheFocusMovingToARowScrollsTheBoxToShowItOnce) {
  ASSERT_FALSE(shown_whole(7));
  rows[7].focus(win->window());
  draw();
  draw();
  EXPECT_TRUE(shown_whole(7)) << "the box scrolled the least that shows it";
  EXPECT_FLOAT_EQ(scroll.offset().y.f(), -(8 * kRow - 100 + 4)) << "with room for a ring";
  // The person scrolls away with the focus still on the row: the box stays where they put it.
  ASSERT_TRUE(win->scroll("box", {px(0), px(400)}));
  draw();
  draw();
  EXPECT_FLOAT_EQ(scroll.offset().y.f(), 0);
  // Back up to a row above the view: its top comes near the box's top.
  scroll.set_offset({px(0), px(-200)});
  draw();
  rows[2].focus(win->window());
  draw();
  draw();
  EXPECT_FLOAT_EQ(scroll.offset().y.f(), -(2 * kRow - 4));
}

// A virtual list of twenty rows of 40 in a viewport of 100: the row past each edge is made out of
// sight, takes part in the focus, records no bounds, and the keyboard moving to it brings it in.
TEST(FocusInAList, TheRowPastTheEdgeTakesTheFocusAndTheListScrollsToShowIt) {
  headless::TestApp t;
  std::map<size_t, FocusHandle> handles;
  auto handle = [&](size_t i) {
    auto [it, added] = handles.try_emplace(i, FocusHandle{});
    if (added) it->second = FocusHandle::create();
    return it->second;
  };
  ListState state(20, ListAlignment::Top, px(0));
  std::vector<bool> scrolled;
  state.set_scroll_handler(
      [&](const ListScrollEvent& e, Window&, App&) { scrolled.push_back(e.is_scrolled); });
  auto win = open_tree(t, [&](Window&, Context<uitest::TreeView>&) {
    return AnyElement(div().w(px(200)).h(px(100)).child(
        list(state, [&](size_t i, Window&, App&) {
          return AnyElement(
              div().id("item-" + std::to_string(i)).h(px(kRow)).track_focus(handle(i)));
        }).size_full()));
  });
  Window& w = win.window();
  ASSERT_TRUE(handles.contains(3)) << "the row past the bottom edge is made";
  EXPECT_FALSE(win.bounds("item-3")) << "out of sight, it records no bounds";
  EXPECT_TRUE(w.focus_drawn(handles[3].id())) << "but the frame holds its focus";
  handles[3].focus(w);
  w.refresh();
  win.draw();
  w.refresh();
  win.draw();
  ASSERT_TRUE(win.bounds("item-3"));
  EXPECT_FLOAT_EQ(win.bounds("item-3")->bottom().f(), 96);
  EXPECT_EQ(scrolled, std::vector<bool>{true}) << "the list's scroll handler hears of it";
  EXPECT_TRUE(w.focus_drawn(handles[4].id())) << "and the next row is made in its turn";
}

// Each probe asks, as it is prepainted, whether scrolling would bring it into sight.
TEST(ScrollReach, WhatABoxScrollsIsWithinReachWhatAClipHidesIsNot) {
  headless::TestApp t;
  std::map<std::string, bool> reach;
  auto probe = [&](std::string name, float height) {
    return AnyElement(canvas([&reach, name](const Bounds& b, Window& w, App&) {
                        reach[name] = w.within_scroll_reach(b);
                      })
                          .flex_none()
                          .w(px(50))
                          .h(px(height)));
  };
  [[maybe_unused]] auto win = open_tree(t, [&](Window&, Context<uitest::TreeView>&) {
    return AnyElement(
        div()
            .flex()
            .flex_row()
            .child(div()
                       .flex()
                       .flex_col()
                       .h(px(100))
                       .overflow_y_scroll()
                       .child(probe("in view", 40))
                       .child(div().flex_none().h(px(200)))
                       .child(probe("below the box's edge", 40))
                       // Inside the box, a clip of its own cuts off what lies past it.
                       .child(div()
                                  .flex()
                                  .flex_col()
                                  .flex_none()
                                  .h(px(20))
                                  .overflow_hidden()
                                  .child(div().flex_none().h(px(30)))
                                  .child(probe("under a clip in the box", 10))))
            .child(div()
                       .flex()
                       .flex_col()
                       .h(px(100))
                       .overflow_hidden()
                       .child(div().flex_none().h(px(150)))
                       .child(probe("under a clip alone", 40))));
  });
  EXPECT_EQ(reach, (std::map<std::string, bool>{{"in view", true},
                                                {"below the box's edge", true},
                                                {"under a clip in the box", false},
                                                {"under a clip alone", false}}));
}

TEST(KeepFocusWithin, APressOnAPanelsEmptySpaceLeavesTheFocusInside) {
  headless::TestApp t;
  const FocusHandle outside = FocusHandle::create();
  const FocusHandle panel = FocusHandle::create();
  const FocusHandle field = FocusHandle::create();
  auto win = open_tree(t, [&](Window&, Context<uitest::TreeView>&) {
    return AnyElement(div().id("window").size_full().track_focus(outside).child(
        div().id("panel").w(px(300)).h(px(200)).track_focus(panel).keep_focus_within().child(
            div().id("field").w(px(100)).h(px(30)).track_focus(field))));
  });
  Window& w = win.window();
  const Point empty_panel{px(200), px(150)};
  struct Case {
    const char* name;
    const FocusHandle* before;
    Point press;
    const FocusHandle* after;
  } cases[] = {
      {"the field keeps it", &field, empty_panel, &field},
      {"the panel itself keeps it", &panel, empty_panel, &panel},
      {"from outside the panel takes it", &outside, empty_panel, &panel},
      {"a press on the field takes it", &panel, {px(20), px(10)}, &field},
      {"a press outside the panel takes it out", &field, {px(500), px(400)}, &outside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before->focus(w);
    win.draw();
    win.click(c.press);
    win.draw();
    ASSERT_TRUE(w.focused());
    EXPECT_EQ(*w.focused(), *c.after);
  }
}

}  // namespace

// The focused element is in sight while the last frame drew some of it within the window and its
// clips, and nothing that paints and stops the pointer lies over its middle: a dimmed backdrop
// drawn after it hides it, a transparent catcher of presses does not, and a panel in the backdrop
// is in sight over it.
TEST(FocusInSight, WhatTheLastFrameShowsOfTheFocusedElement) {
  headless::TestApp t;
  const FocusHandle field = FocusHandle::create(), panel = FocusHandle::create(),
                    clipped = FocusHandle::create(), never = FocusHandle::create();
  enum class Over { Nothing, Catcher, Backdrop } over = Over::Nothing;
  auto win = open_tree(t, [&](Window&, Context<uitest::TreeView>&) {
    return AnyElement(
        div()
            .id("window")
            .size_full()
            .child(div().id("field").w(px(100)).h(px(30)).track_focus(field))
            .child(div().id("clip").h(px(40)).overflow_hidden().child(
                div().id("inner").mt(px(60)).h(px(20)).w(px(50)).track_focus(clipped)))
            .when(over == Over::Catcher,
                  [](Div d) { return std::move(d).child(div().absolute().inset(px(0)).occlude()); })
            .when(over == Over::Backdrop, [&](Div d) {
              return std::move(d).child(
                  div()
                      .absolute()
                      .inset(px(0))
                      .occlude()
                      .bg(black().with_alpha(0.25f))
                      .child(div().id("panel").w(px(200)).h(px(100)).track_focus(panel)));
            }));
  });
  Window& w = win.window();
  struct Case {
    const char* name;
    Over over;
    const FocusHandle* focused;  // none: the window has no focus
    bool in_sight;
  } cases[] = {
      {"a field with nothing over it", Over::Nothing, &field, true},
      {"a field under a transparent catcher", Over::Catcher, &field, true},
      {"a field under a dimmed backdrop", Over::Backdrop, &field, false},
      {"the panel in the backdrop", Over::Backdrop, &panel, true},
      {"an element its clip hides", Over::Nothing, &clipped, false},
      {"an element no frame drew", Over::Nothing, &never, false},
      {"no focus", Over::Nothing, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    over = c.over;
    if (c.focused)
      c.focused->focus(w);
    else
      w.blur();
    w.refresh();
    win.draw();
    EXPECT_EQ(w.focus_in_sight(), c.in_sight);
  }
}
