// A list that keeps its items across frames: a frame renders only the items that came into view
// or whose render no longer holds, and a kept item paints and records what a fresh one would.
#include <gtest/gtest.h>

#include <string>

#include "ui/tests/support/fixture.h"

using namespace ui;
using uitest::open_tree;
using uitest::TreeView;

namespace {

// Item i is 20 + (i % 3) * 10 px high in a list 200 px wide and 100 px high: a red hover of its
// own, a blue hover on an id-less box and a green box shown while the item's group is hovered.
Div pointer_styled_item(size_t i) {
  const std::string n = std::to_string(i);
  return div()
      .id("item-" + n)
      .group("row-" + n)
      .flex()
      .h(px(20 + float(i % 3) * 10))
      .hover([](StyleRefinement s) { return s.bg(rgb(0xff0000)); })
      .child(div().w(px(40)).h_full().hover([](StyleRefinement s) { return s.bg(rgb(0x0000ff)); }))
      .child(div()
                 .w(px(40))
                 .h_full()
                 .bg(rgb(0x00ff00))
                 .opacity(0)
                 .group_hover("row-" + n, [](StyleRefinement s) { return s.opacity(1); }));
}

struct KeptListWindow {
  explicit KeptListWindow(bool keep = true) {
    win = open_tree(t, [this, keep](Window&, Context<TreeView>& cx) {
      view = cx.weak_entity();
      List l = list(state, [this](size_t i, Window& window, App& app) {
        rendered.push_back(i);
        return AnyElement(item(i, window, app));
      });
      if (keep)
        std::move(l)
            .keep_items([this](size_t i, App&) { return uint64_t(i + 1) + 1000 * edits[i]; })
            .keep_items_away(away);
      return div().flex_col().w(px(200)).h(px(100)).child(std::move(l).size_full());
    });
  }
  // What the frames that `change` asks for render.
  std::vector<size_t> rendered_after(const std::function<void()>& change) {
    rendered.clear();
    change();
    win->draw();
    return rendered;
  }
  std::optional<float> top_of(size_t i) const {
    auto b = win->bounds("item-" + std::to_string(i));
    return b ? std::optional<float>(b->origin.y.f()) : std::nullopt;
  }

  headless::TestApp t;
  ListState state{40, ListAlignment::Top, px(0)};
  std::vector<uint64_t> edits = std::vector<uint64_t>(40, 0);
  size_t away = 0;  // kept items that left the view kept for a scroll back
  std::function<AnyElement(size_t, Window&, App&)> item = [](size_t i, Window&, App&) {
    return AnyElement(pointer_styled_item(i));
  };
  std::vector<size_t> rendered;
  WeakEntity<TreeView> view;
  std::optional<headless::TestWindow> win;
};

// The list makes what is in view and the item just past each edge, out of sight.
TEST(KeptList, APlainScrollMovesTheKeptItemsAndRendersOnlyThoseComingIntoView) {
  KeptListWindow l;
  EXPECT_EQ(l.rendered, (std::vector<size_t>{0, 1, 2, 3, 4}));
  l.rendered.clear();
  l.win->scroll(point(px(50), px(50)), point(px(0), px(-25)));
  EXPECT_EQ(l.rendered, (std::vector<size_t>{5}));
  EXPECT_EQ(l.top_of(1), -5.f);
  EXPECT_EQ(l.top_of(3), 65.f) << "a kept item is recorded where it lies now";
  EXPECT_EQ(l.top_of(4), 85.f);
  EXPECT_FALSE(l.top_of(0)) << "scrolled out of view";

  // Back up: the item just above the view was made out of sight, and shows as kept.
  l.rendered.clear();
  l.win->scroll(point(px(50), px(50)), point(px(0), px(25)));
  EXPECT_EQ(l.rendered, (std::vector<size_t>{}));
  EXPECT_EQ(l.top_of(0), 0.f);
  EXPECT_EQ(l.top_of(3), 90.f);
}

// Down to 100 px in wheel steps of 25 px items 0 and 1 leave the list in that order (item 2 stays
// made, just above the view), and back up in one step they show again: only the last ones to
// leave, as many as the list keeps away, are shown as kept, and only while their render still
// holds.
TEST(KeptList, ItemsThatLeftTheViewAreKeptForAScrollBack) {
  struct Case {
    const char* name;
    size_t away;
    std::function<void(KeptListWindow&)> while_away;
    std::vector<size_t> rendered;
  };
  const Case cases[] = {
      {"none kept away", 0, [](KeptListWindow&) {}, {0, 1}},
      {"all kept", 8, [](KeptListWindow&) {}, {}},
      {"the last one to leave kept", 1, [](KeptListWindow&) {}, {0}},
      {"a refresh while away",
       8,
       [](KeptListWindow& l) { l.win->window().refresh(); },
       {0, 1, 2, 3, 4}},
      {"a new version while away", 8, [](KeptListWindow& l) { ++l.edits[1]; }, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeptListWindow l;
    l.away = c.away;
    l.win->window().refresh();
    l.win->draw();
    for (int step = 0; step < 4; ++step)
      l.win->scroll(point(px(50), px(50)), point(px(0), px(-25)));
    ASSERT_FALSE(l.top_of(2));
    c.while_away(l);
    EXPECT_EQ(
        l.rendered_after([&] { l.win->scroll(point(px(50), px(50)), point(px(0), px(100))); }),
        c.rendered);
    EXPECT_EQ(l.top_of(0), 0.f);
    EXPECT_EQ(l.top_of(2), 50.f);
  }
}

TEST(KeptList, AKeptItemIsRenderedAgainOnceWhatItsRenderReadChanges) {
  struct Case {
    const char* name;
    std::function<void(KeptListWindow&)> change;
    std::vector<size_t> rendered;
  };
  static bool flag = false;
  static const FocusHandle elsewhere = FocusHandle::create();
  const Case cases[] = {
      {"a frame asked for without a refresh",
       [](KeptListWindow& l) { l.win->window().refresh_positions(); },
       {}},
      {"a new version of one item",
       [](KeptListWindow& l) {
         ++l.edits[2];
         l.win->window().refresh_positions();
       },
       {2}},
      {"a refresh of the window",
       [](KeptListWindow& l) { l.win->window().refresh(); },
       {0, 1, 2, 3, 4}},
      {"a notify of the view",
       [](KeptListWindow& l) {
         l.view.update(l.t.app(), [](TreeView&, Context<TreeView>& cx) { cx.notify(); });
       },
       {0, 1, 2, 3, 4}},
      {"the focus moving",
       [](KeptListWindow& l) { elsewhere.focus(l.win->window()); },
       {0, 1, 2, 3, 4}},
      {"another rem size",
       [](KeptListWindow& l) {
         l.win->window().set_rem_size(px(20));
         l.win->window().refresh_positions();
       },
       {0, 1, 2, 3, 4}},
      {"a read of state without a notify that no longer holds",
       [](KeptListWindow& l) {
         flag = true;
         l.win->window().refresh_positions();
       },
       {1}},
      {"the hover of an element whose hover style changes the layout",
       [](KeptListWindow& l) { l.win->move_to(point(px(150), px(55))); },
       {2}},
      {"the hover of an element whose hover style only paints",
       [](KeptListWindow& l) { l.win->move_to(point(px(150), px(25))); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flag = false;
    KeptListWindow l;
    l.item = [](size_t i, Window&, App&) {
      Div d = pointer_styled_item(i);
      if (i == 1) keep_layout_while([seen = flag](Window&) { return flag == seen; });
      if (i == 2)
        std::move(d).hover([](StyleRefinement s) { return s.bg(rgb(0xff0000)).h(px(60)); });
      return AnyElement(std::move(d));
    };
    EXPECT_EQ(l.rendered_after([&] { l.win->window().refresh(); }),
              (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(l.rendered_after([&] { c.change(l); }), c.rendered);
  }
}

// The same pointer moves and wheel steps over a list that keeps its items and one that renders
// them in every frame: each frame paints the same and records the same element bounds.
TEST(KeptList, AKeptItemPaintsAndRecordsWhatAFreshOneWould) {
  KeptListWindow kept(true), fresh(false), kept_away(true);
  kept_away.away = 8;
  struct Step {
    Point at;
    float wheel;  // 0: the pointer moves only
  };
  const Step steps[] = {
      {point(px(20), px(30)), 0},    // over item 1's blue box, its group hovered
      {point(px(20), px(30)), -25},  // the wheel brings item 2 under the resting pointer
      {point(px(60), px(30)), 0},    // onto item 2's group box
      {point(px(150), px(95)), 0},   // onto item 3 alone
      {point(px(500), px(500)), 0},  // out of the list: nothing hovered
      {point(px(20), px(50)), -40},  // further down at another place
      {point(px(20), px(50)), 65},   // back up under the same pointer
      {point(px(100), px(5)), 0},
  };
  auto same_ops = [](const std::vector<headless::PaintOp>& a,
                     const std::vector<headless::PaintOp>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
      return x.kind == y.kind && x.bounds == y.bounds && x.color == y.color && x.source == y.source;
    });
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    for (KeptListWindow* l : {&kept, &fresh, &kept_away}) {
      if (s.wheel != 0)
        l->win->scroll(s.at, point(px(0), px(s.wheel)));
      else
        l->win->move_to(s.at);
      l->win->draw();
    }
    EXPECT_TRUE(same_ops(kept.win->painted(), fresh.win->painted()));
    EXPECT_EQ(kept.win->window().all_element_bounds(), fresh.win->window().all_element_bounds());
    EXPECT_TRUE(same_ops(kept_away.win->painted(), fresh.win->painted()));
    EXPECT_EQ(kept_away.win->window().all_element_bounds(),
              fresh.win->window().all_element_bounds());
  }
}

// A one-shot animation keeps its start while its item is kept: made again later, it does not
// start over.
TEST(KeptList, AKeptItemKeepsTheStateItsRenderTook) {
  KeptListWindow l;
  std::vector<float> progress;
  l.item = [&progress](size_t i, Window&, App&) {
    if (i != 0) return AnyElement(pointer_styled_item(i));
    return AnyElement(with_animation(pointer_styled_item(i), "fade",
                                     Animation(std::chrono::milliseconds(100)),
                                     [&progress](Div d, float t) {
                                       progress.push_back(t);
                                       return std::move(d).opacity(t);
                                     }));
  };
  l.win->window().refresh();
  l.win->draw();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 0.f);
  EXPECT_EQ(l.rendered_after([&] { l.win->window().refresh_positions(); }), std::vector<size_t>{0})
      << "an item that follows the clock is rendered in every frame";
  l.t.advance_clock(std::chrono::milliseconds(200));
  EXPECT_EQ(progress.back(), 1.f);
  const size_t made = progress.size();
  EXPECT_EQ(l.rendered_after([&] { l.win->window().refresh_positions(); }), std::vector<size_t>{})
      << "done animating: kept";
  EXPECT_EQ(progress.size(), made);
  l.win->window().refresh();
  l.win->draw();
  ASSERT_GT(progress.size(), made);
  EXPECT_EQ(progress.back(), 1.f) << "the animation started over";
}

}  // namespace
