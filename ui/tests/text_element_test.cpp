// A text element laid out in flex boxes: whatever widths layout measures it at on the way, it
// ends up wrapped at the width it takes. The headless measurer advances each glyph by half the
// font size, so at 10 px a character is 5 px wide.
#include <gtest/gtest.h>

#include "ui/tests/support/fixture.h"

using namespace ui;
using uitest::open_tree;

namespace {

struct Case {
  const char* name;
  std::function<Div()> holder;  // the box the text "t" is laid out in
  Size expect;                  // of "t"
};

Div spaced(Div d) { return std::move(d).text_size(px(10)).line_height(px(12)); }

Div text_box(const char* text) { return div().id("t").child(text); }

std::vector<Case> cases() {
  return {
      {"shrinks beside a fixed box and wraps at the room left",
       [] {
         return spaced(div().flex().w(px(100)))
             .child(div().flex_shrink_0().w(px(50)).h(px(12)))
             .child(text_box("aaaa bbbb cccc"));
       },
       {px(50), px(24)}},
      {"keeps its one line where the row has room",
       [] {
         return spaced(div().flex().items_start().w(px(200)))
             .child(div().w(px(50)).h(px(12)))
             .child(text_box("aaaa bbbb cccc"));
       },
       {px(70), px(12)}},
      {"two texts share a row and each wraps at its share",
       [] {
         return spaced(div().flex().items_start().w(px(60)))
             .child(text_box("aaaa bbbb cccc"))
             .child(div().child("dddd eeee ffff"));
       },
       {px(30), px(36)}},
      {"is stretched across a column and wraps at its width",
       [] { return spaced(div().flex_col().w(px(30))).child(text_box("aaaa bbbb cccc")); },
       {px(30), px(36)}},
      {"keeps one line without wrapping in a narrow column",
       [] {
         return spaced(div().flex_col().w(px(30)))
             .child(text_box("aaaa bbbb cccc").whitespace_nowrap());
       },
       {px(30), px(12)}},
      {"keeps one line when truncated in a narrow column",
       [] {
         return spaced(div().flex_col().w(px(30))).child(text_box("aaaa bbbb cccc").truncate());
       },
       {px(30), px(12)}},
      {"wraps at a clamped width after being measured unbounded",
       [] {
         return spaced(div().flex().items_start().w(px(300)))
             .child(text_box("aaaa bbbb cccc dddd").max_w(px(50)));
       },
       {px(50), px(24)}},
  };
}

TEST(TextElement, WrapsAtTheWidthItTakes) {
  for (const Case& c : cases()) {
    headless::TestApp t;
    auto holder = c.holder;
    auto win = open_tree(t, [holder](Window&, Context<uitest::TreeView>&) { return holder(); });
    auto got = win.bounds("t");
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(got->size, c.expect) << c.name;
  }
}

// A line that does not fit its room is cut with "…" wherever it stands, unless its box asks for
// a clip: the painted line is no wider than the room, where the clipped one runs on under the
// clip. A line that fits is drawn whole.
TEST(TextElement, ALineTooLongForItsRoomEndsInAnEllipsisUnlessClipped) {
  struct Line {
    const char* name;
    std::function<Div(Div)> style;  // of the box that holds the text
    const char* text;
    float painted_width;
  };
  const Line lines[] = {
      {"no wrap", [](Div d) { return std::move(d).whitespace_nowrap(); }, "aaaa bbbb cccc", 30},
      {"hidden overflow", [](Div d) { return std::move(d).overflow_hidden().whitespace_nowrap(); },
       "aaaa bbbb cccc", 30},
      {"clipped",
       [](Div d) { return std::move(d).overflow_hidden().whitespace_nowrap().text_clip(); },
       "aaaa bbbb cccc", 70},
      {"fits", [](Div d) { return std::move(d).whitespace_nowrap(); }, "aaaa", 20},
  };
  for (const Line& l : lines) {
    headless::TestApp t;
    auto win = open_tree(t, [&](Window&, Context<uitest::TreeView>&) {
      return spaced(div().flex().w(px(30)))
          .child(l.style(div().id("t").min_w(px(0))).child(l.text));
    });
    const auto box = win.bounds("t");
    ASSERT_TRUE(box) << l.name;
    EXPECT_EQ(box->size.height, px(12)) << l.name << ": one line";
    std::vector<float> widths;
    for (const headless::PaintOp& op : win.painted())
      if (op.kind == headless::PaintOp::Text) widths.push_back(op.bounds.size.width.f());
    ASSERT_EQ(widths.size(), 1u) << l.name;
    EXPECT_LE(widths[0], l.painted_width) << l.name;
    EXPECT_GT(widths[0], l.painted_width - 10) << l.name;
  }
}

}  // namespace
