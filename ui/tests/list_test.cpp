#include <gtest/gtest.h>

#include "ui/tests/support/fixture.h"

using namespace ui;
using uitest::open_tree;
using uitest::TreeView;

namespace {

// Items 0..n-1, item i is 20 + (i % 3) * 10 px high, in a 100 px viewport.
struct ListFixture : ::testing::Test {
  headless::TestApp t;
  std::vector<size_t> rendered;
  std::optional<headless::TestWindow> win;

  void open(ListState state) {
    win = open_tree(t, [this, state](Window&, Context<TreeView>&) {
      return div().flex_col().w(px(200)).h(px(100)).child(
          list(state, [this](size_t i, Window&, App&) {
            rendered.push_back(i);
            return AnyElement(div().id("item-" + std::to_string(i)).h(px(20 + float(i % 3) * 10)));
          }).size_full());
    });
  }
  std::optional<float> top_of(size_t i) {
    auto b = win->bounds("item-" + std::to_string(i));
    if (!b) return std::nullopt;
    return b->origin.y.f();
  }
};

// What is visible, and the item just past the view, which the keyboard can move on to.
TEST_F(ListFixture, RendersWhatIsVisibleAndTheNextItemAndScrollsByTheWheel) {
  ListState state(1000, ListAlignment::Top, px(0));
  open(state);
  EXPECT_EQ(rendered, (std::vector<size_t>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(top_of(4)) << "made out of sight";
  std::vector<bool> scrolled;
  state.set_scroll_handler(
      [&](const ListScrollEvent& e, Window&, App&) { scrolled.push_back(e.is_scrolled); });
  win->scroll(point(px(50), px(50)), point(px(0), px(-25)));
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{1, px(5)}));
  EXPECT_EQ(top_of(1), -5.f);
  EXPECT_EQ(state.scroll_top(), px(25));
  win->scroll(point(px(50), px(50)), point(px(0), px(100)));
  EXPECT_EQ(state.scroll_top(), px(0));
  EXPECT_EQ(scrolled, (std::vector<bool>{true, false}));
}

// The margin's items are measured ahead of a scroll, but stand outside the viewport: they are
// prepainted out of sight (no bounds by id, no hitbox the pointer finds) and the list still knows
// where they lie.
TEST_F(ListFixture, TheOverdrawMarginIsMeasuredButNotShown) {
  ListState state(1000, ListAlignment::Top, px(60));
  open(state);
  // 0..3 fill the viewport (20 + 30 + 40 + 20), 4 and 5 the 60 px below it.
  EXPECT_EQ(rendered, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(top_of(3), 90.f);
  EXPECT_FALSE(top_of(4));
  EXPECT_FALSE(top_of(5));
  ASSERT_TRUE(state.bounds_for_item(5));
  EXPECT_EQ(state.bounds_for_item(5)->origin.y, px(140));
  EXPECT_EQ(state.bounds_for_item(5)->size.height, px(40));
  // Scrolled by 15, item 0 still reaches into the top and item 4 comes into view.
  win->scroll(point(px(50), px(50)), point(px(0), px(-15)));
  EXPECT_EQ(top_of(0), -15.f);
  EXPECT_EQ(top_of(4), 95.f);
  EXPECT_FALSE(top_of(5));
  // Scrolled past item 0, it lies in the margin above and is not shown.
  win->scroll(point(px(50), px(50)), point(px(0), px(-10)));
  EXPECT_FALSE(top_of(0));
  EXPECT_EQ(top_of(1), -5.f);
  ASSERT_TRUE(state.bounds_for_item(0));
  EXPECT_EQ(state.bounds_for_item(0)->origin.y, px(-25));
}

TEST_F(ListFixture, ScrollingToTheEndAlignsTheLastItemWithTheBottom) {
  ListState state(10, ListAlignment::Top, px(0));
  open(state);
  state.scroll_to({10, px(0)});
  win->window().refresh();
  win->draw();
  EXPECT_EQ(top_of(6), -10.f);
  EXPECT_EQ(top_of(9), 80.f);
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{6, px(10)}));
  EXPECT_EQ(state.viewport_height(), px(100));
  // Scrolling past the end by the wheel comes back to the same place.
  win->scroll(point(px(50), px(50)), point(px(0), px(-500)));
  EXPECT_EQ(top_of(9), 80.f);
}

TEST_F(ListFixture, SpliceKeepsThePositionAndResetForgetsIt) {
  ListState state(10, ListAlignment::Top, px(0));
  open(state);
  state.scroll_to({5, px(3)});
  state.splice(0, 1, 3);
  EXPECT_EQ(state.item_count(), 12u);
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{7, px(3)}));
  state.splice(7, 8, 1);  // the top item itself is replaced: its start stays in view
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{7, px(0)}));
  state.reset(4);
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{0, px(0)}));
  EXPECT_EQ(state.item_count(), 4u);
}

TEST_F(ListFixture, BottomAlignmentSitsShortContentOnTheBottomAndFollowsTheEnd) {
  ListState state(2, ListAlignment::Bottom, px(0));
  open(state);
  EXPECT_EQ(top_of(0), 50.f);
  state.splice(2, 2, 3);
  win->window().refresh();
  win->draw();
  EXPECT_EQ(top_of(4), 70.f);  // 20+30+40+20+30 = 140: the end stays at the bottom
  win->scroll(point(px(50), px(50)), point(px(0), px(30)));
  EXPECT_EQ(top_of(3), 80.f);  // scrolled away: new items do not move the view
  state.splice(5, 5, 1);
  win->window().refresh();
  win->draw();
  EXPECT_EQ(top_of(3), 80.f);
  win->scroll(point(px(50), px(50)), point(px(0), px(-500)));
  state.splice(6, 6, 1);
  win->window().refresh();
  win->draw();
  EXPECT_EQ(top_of(6), 80.f);  // back at the end: following again
}

// Kept at the end, a last item that grows by parts of a pixel moves the items above it by whole
// pixels, also while items leave at the top, and the end stops short of the bottom by less than a
// pixel.
TEST(ListAtTheEnd, ALastItemGrowingByPartsOfAPixelMovesTheOthersByWholePixels) {
  for (float scale : {1.0f, 2.0f}) {
    headless::TestApp t;
    float last = 10;
    auto state = std::make_shared<ListState>(8, ListAlignment::Bottom, px(0));
    auto win = t.open_window<TreeView>(
        [&](Window&, Context<TreeView>&) {
          return TreeView{[&](Window&, Context<TreeView>&) {
            return AnyElement(div().flex_col().w(px(200)).h(px(100)).child(
                list(*state, [&](size_t i, Window&, App&) {
                  const float h = i == 7 ? last : 12.5f + float(i % 2) * 0.25f;
                  return AnyElement(div().id("item-" + std::to_string(i)).h(px(h)));
                }).size_full()));
          }};
        },
        {px(200), px(100)}, scale);
    auto top_of = [&](size_t i) -> std::optional<float> {
      auto b = win.bounds("item-" + std::to_string(i));
      return b ? std::optional(b->origin.y.f() * scale) : std::nullopt;
    };
    std::vector<std::optional<float>> before(7);
    for (int frame = 0; frame < 40; ++frame) {
      last += 0.75f;
      win.window().refresh();
      win.draw();
      const float end = (top_of(7).value() + last * scale) / scale;
      EXPECT_LE(end, 100.f) << frame << " at " << scale;
      EXPECT_GT(end, 100.f - 1.f / scale) << frame << " at " << scale;
      for (size_t i = 0; i < 7; ++i) {
        const std::optional<float> now = top_of(i);
        if (now && before[i]) {
          const float moved = *before[i] - *now;
          EXPECT_EQ(moved, std::round(moved)) << "item " << i << ", frame " << frame;
        }
        before[i] = now;
      }
    }
    EXPECT_FALSE(top_of(0));  // the first items have left at the top
  }
}

// The total height and the scroll position are sums over every item's height (an estimate for
// the items not measured): they follow an item measured again at another height, items spliced
// in and a reset, as a walk over the items would.
TEST(ListSums, FollowTheHeightsAsTheyChange) {
  headless::TestApp t;
  float first = 20;
  ListState state(10, ListAlignment::Top, px(0));
  auto item = [&](size_t i, Window&, App&) { return AnyElement(div().h(px(i ? 20 : first))); };
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div().flex_col().w(px(200)).h(px(100)).child(list(state, item).size_full());
  });
  // Five shown at 20 and the one past them, four estimated at 20.
  EXPECT_EQ(state.total_height(), px(200));
  EXPECT_EQ(state.scroll_top(), px(0));
  first = 60;
  win.window().refresh();
  win.draw();
  // Measured: 60 and five of 20 (an estimate of 160 / 6 for the other four).
  const float estimate = 160.0f / 6;
  EXPECT_FLOAT_EQ(state.total_height().f(), 160 + 4 * estimate);
  state.scroll_to({2, px(0)});
  EXPECT_EQ(state.scroll_top(), px(80));
  state.splice(0, 0, 2);  // two unmeasured items before the top
  EXPECT_FLOAT_EQ(state.total_height().f(), 160 + 6 * estimate);
  EXPECT_FLOAT_EQ(state.scroll_top().f(), 80 + 2 * estimate);
  state.reset(3);
  EXPECT_EQ(state.total_height(), px(0));
  win.window().refresh();
  win.draw();
  EXPECT_EQ(state.total_height(), px(100));
  EXPECT_EQ(state.scroll_top(), px(0));
}

TEST(UniformList, RendersTheVisibleRangeAndScrollsToItems) {
  headless::TestApp t;
  std::vector<std::pair<size_t, size_t>> ranges;
  ScrollHandle handle;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div().flex_col().w(px(100)).h(px(100)).child(
        uniform_list(50,
                     [&](size_t b, size_t e, Window&, App&) {
                       ranges.emplace_back(b, e);
                       std::vector<AnyElement> out;
                       for (size_t i = b; i < e; ++i)
                         out.push_back(div().id("row-" + std::to_string(i)).h(px(20)));
                       return out;
                     })
            .track_scroll(handle)
            .size_full());
  });
  EXPECT_EQ(ranges.back(), (std::pair<size_t, size_t>{0, 5}));
  win.scroll(point(px(10), px(10)), point(px(0), px(-30)));
  EXPECT_EQ(ranges.back(), (std::pair<size_t, size_t>{1, 7}));
  EXPECT_EQ(win.bounds("row-1")->origin.y, px(-10));
  handle.scroll_to_item(49);
  win.window().refresh();
  win.draw();
  EXPECT_EQ(win.bounds("row-49")->origin.y, px(80));
  EXPECT_EQ(handle.max_offset().height, px(900));
}

// The text style set on the list reaches its rows, as a div's reaches its children.
TEST(UniformList, ItsRowsTakeTheTextStyleSetOnTheList) {
  headless::TestApp t;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div().flex_col().w(px(100)).h(px(200)).child(
        uniform_list(3,
                     [&](size_t b, size_t e, Window&, App&) {
                       std::vector<AnyElement> out;
                       for (size_t i = b; i < e; ++i)
                         out.push_back(div().id("row-" + std::to_string(i)).child(text("x")));
                       return out;
                     })
            .text_size(px(40))
            .size_full());
  });
  ASSERT_TRUE(win.bounds("row-0"));
  EXPECT_GE(win.bounds("row-0")->size.height.f(), 40.0f);
}

}  // namespace
