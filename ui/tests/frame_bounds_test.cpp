// The bounds a frame recorded by id and by id path are those of that frame alone: an element
// that left is not found, one that moved is found where it is now, across many frames of
// elements coming and going.
#include <gtest/gtest.h>

#include <string>

#include "ui/tests/support/fixture.h"

using namespace ui;
using uitest::open_tree;
using uitest::TreeView;

namespace {

TEST(FrameBounds, EachFrameAnswersWithTheElementsItDrew) {
  headless::TestApp t;
  int first = 0;  // the rows drawn are first .. first + 4, each 10 high
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    Div column = div().id("column").flex().flex_col();
    for (int k = first; k < first + 5; ++k)
      std::move(column).child(div().id("row-" + std::to_string(k)).h(px(10)).w(px(50)));
    // A second element of a taken id: the id alone finds the first, its path finds it.
    return div()
        .size_full()
        .child(std::move(column))
        .child(div().id("other").child(div().id("row-" + std::to_string(first)).h(px(7))));
  });
  for (; first < 150; ++first) {
    win.window().refresh();
    win.draw();
    const std::string row = "row-" + std::to_string(first);
    EXPECT_EQ(win.bounds(row), bounds(point(px(0), px(0)), size(px(50), px(10)))) << first;
    EXPECT_EQ(win.bounds("column/" + row), win.bounds(row)) << first;
    EXPECT_EQ(win.bounds("other/" + row)->size.height, px(7)) << first;
    EXPECT_EQ(win.bounds("row-" + std::to_string(first + 4))->origin.y, px(40)) << first;
    EXPECT_FALSE(win.bounds("row-" + std::to_string(first - 1))) << first;
    EXPECT_FALSE(win.bounds("column/row-" + std::to_string(first + 5))) << first;
    EXPECT_EQ(win.window().all_element_bounds().size(), 8u) << first;
  }
}

}  // namespace
