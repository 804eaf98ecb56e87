// What a frame keeps by element id path: the state an element takes lives on while the element
// is in every frame, and the pointer's hover is told by the paths of the boxes under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/tests/support/fixture.h"

using namespace ui;
using uitest::open_tree;
using uitest::TreeView;

namespace {

// Each frame, every counter shown under `ids` counts up the state it finds under its key.
struct CounterTree {
  struct Counter {
    std::string id;
    std::string key;
    int reads = 1;       // asks for the same state this often in one frame
    std::string parent;  // the id of a box around it, if any
  };
  CounterTree() {
    win = open_tree(t, [this](Window&, Context<TreeView>&) {
      Div root = div().flex_col();
      for (const Counter& c : shown) {
        Div counter = div().id(c.id).h(px(10)).child(
            canvas([this, c](const Bounds&, Window& w, App&) {
              int last = 0;
              for (int i = 0; i < c.reads; ++i) last = ++w.element_state<int>(c.key);
              seen.push_back(c.id + "#" + c.key + "=" + std::to_string(last));
            }).size_full());
        std::move(root).child(c.parent.empty() ? std::move(counter)
                                               : div().id(c.parent).child(std::move(counter)));
      }
      return root;
    });
  }
  std::vector<std::string> frame(std::vector<Counter> counters) {
    shown = std::move(counters);
    seen.clear();
    win->window().refresh();
    win->draw();
    return seen;
  }

  headless::TestApp t;
  std::vector<Counter> shown;
  std::vector<std::string> seen;
  std::optional<headless::TestWindow> win;
};

TEST(ElementState, LivesWhileItsElementIsInEveryFrame) {
  struct Case {
    const char* name;
    std::vector<std::vector<CounterTree::Counter>> frames;
    std::vector<std::string> last;  // what the last frame's counters saw
  };
  const Case cases[] = {
      {"shown in three frames", {{{"a", "n"}}, {{"a", "n"}}, {{"a", "n"}}}, {"a#n=3"}},
      {"missing for a frame", {{{"a", "n"}}, {}, {{"a", "n"}}}, {"a#n=1"}},
      {"two keys of one element", {{{"a", "n"}}, {{"a", "n"}, {"a", "m"}}}, {"a#n=2", "a#m=1"}},
      {"one key under two ids", {{{"a", "n"}}, {{"a", "n"}, {"b", "n"}}}, {"a#n=2", "b#n=1"}},
      {"asked twice in a frame", {{{"a", "n", 2}}, {{"a", "n", 2}}}, {"a#n=4"}},
      {"a neighbour gone", {{{"a", "n"}, {"b", "n"}}, {{"b", "n"}}}, {"b#n=2"}},
      {"inside another id", {{{"a", "n", 1, "p"}}, {{"a", "n", 1, "p"}}}, {"a#n=2"}},
      {"moved to another parent", {{{"a", "n", 1, "p"}}, {{"a", "n", 1, "q"}}}, {"a#n=1"}},
      {"out of its parent", {{{"a", "n", 1, "p"}}, {{"a", "n"}}}, {"a#n=1"}},
      {"after a nested neighbour",
       {{{"a", "n", 1, "p"}, {"b", "n"}}, {{"a", "n", 1, "p"}, {"b", "n"}}},
       {"a#n=2", "b#n=2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CounterTree tree;
    std::vector<std::string> last;
    for (const auto& counters : c.frames) last = tree.frame(counters);
    EXPECT_EQ(last, c.last);
  }
}

// Boxes with and without ids, nested and side by side, each with a hover style so that each
// has a hitbox: "outer" (0..100) holds an id-less box (0..30), "inner" (30..60) and another
// id-less box (60..100) after it; "side" lies to the right (100..200).
TEST(ElementState, TheHoverIsToldByThePathsOfTheBoxesUnderThePointer) {
  auto hover = [](StyleRefinement s) { return s.bg(rgb(0x0000ff)); };
  headless::TestApp t;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div()
        .flex()
        .child(div()
                   .id("outer")
                   .flex()
                   .w(px(100))
                   .h(px(20))
                   .hover(hover)
                   .child(div().w(px(30)).h_full().hover(hover))
                   .child(div().id("inner").w(px(30)).h_full().hover(hover))
                   .child(div().w(px(40)).h_full().hover(hover)))
        .child(div().id("side").w(px(100)).h(px(20)).hover(hover));
  });
  struct Case {
    float x;
    std::vector<std::string> hovered;
  };
  const Case cases[] = {
      {10, {"outer"}}, {45, {"outer", "outer/inner"}}, {80, {"outer"}}, {150, {"side"}}, {300, {}},
  };
  const std::vector<std::string> paths = {"outer", "outer/inner", "side", "inner"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    win.move_to(point(px(c.x), px(10)));
    win.draw();
    std::vector<std::string> hovered;
    for (const std::string& p : paths)
      if (win.window().path_hovered(p)) hovered.push_back(p);
    EXPECT_EQ(hovered, c.hovered);
  }
}

// A group is hovered while a box of it lies under the pointer in the last frame, however its
// boxes come and go from frame to frame.
TEST(ElementState, AGroupIsHoveredOnlyInFramesThatShowItUnderThePointer) {
  headless::TestApp t;
  std::vector<std::string> groups;  // the boxes of the frame, one group each, left to right
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    Div row = div().flex();
    for (const std::string& g : groups)
      std::move(row).child(div().group(g).w(px(50)).h(px(20)).hover(
          [](StyleRefinement s) { return s.bg(rgb(0x0000ff)); }));
    return row;
  });
  win.move_to(point(px(10), px(10)));  // over the first box
  struct Case {
    std::vector<std::string> groups;
    std::vector<std::string> hovered;
  };
  const Case frames[] = {
      {{"g", "h"}, {"g"}}, {{"h", "g"}, {"h"}}, {{}, {}}, {{"g"}, {"g"}}, {{"g"}, {"g"}},
      {{"k", "g"}, {"k"}}, {{"g", "k"}, {"g"}},
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i);
    groups = frames[i].groups;
    win.window().refresh();
    win.draw();
    std::vector<std::string> hovered;
    for (const char* g : {"g", "h", "k"})
      if (win.window().group_hovered(g)) hovered.push_back(g);
    EXPECT_EQ(hovered, frames[i].hovered);
  }
}

}  // namespace
