// A box laid out again in a taller room is answered from what the engine found before only when
// the room could not change it: every tree below comes out the same whether its texts say they
// ignore the available height (so the engine may reuse their layouts across rooms) or not (so
// it asks again in each room).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/src/layout/flex.h"
#include "ui/src/ui.h"

using namespace ui;
using layout::HeightRoom;
using layout::LayoutEngine;
using layout::NodeId;

namespace {

// Round numbers for a text that needs no font: 10 characters are 70 wide and one line is 16 high.
constexpr float kCharWidth = 7, kLineHeight = 16;

// Builds one tree into an engine; texts are measured as `room` says.
class Tree {
 public:
  Tree(LayoutEngine& engine, HeightRoom room) : engine_(engine), room_(room) {}

  // The engine gets a pointer to the style, so the layout is copied out of the temporary Div into
  // styles_, which has to live as long as the engine lays the tree out.
  NodeId box(Div d, std::vector<NodeId> children) {
    return engine_.add(&styles_.emplace_back(d.style().layout), children);
  }
  // A text of `chars` characters wrapped at the width it is given, as a text element wraps.
  NodeId text(int chars, Div d = div()) {
    // The available height, the unnamed last parameter, has no part in the result, so both
    // HeightRoom values describe this measure truthfully and must lead to the same boxes.
    return engine_.add_measured(
        &styles_.emplace_back(d.style().layout),
        [chars](std::optional<Pixels> kw, std::optional<Pixels> kh, std::optional<Pixels> aw,
                std::optional<Pixels>) {
          const float natural = float(chars) * kCharWidth;
          // A known width wins over an available one; with neither, or with an infinite one, the
          // text stays on a single line.
          const std::optional<Pixels> width = kw ? kw : aw;
          int per_line = chars;
          if (width && std::isfinite(width->f()))
            per_line = std::max(1, std::min(chars, int(width->f() / kCharWidth)));
          // Rounds up: 180 characters at 300 wide fit 42 to a line, which makes 5 lines, 80 high.
          // An empty text counts as one line, and testing for it first avoids dividing by a
          // per_line of zero.
          const int lines = chars == 0 ? 1 : (chars + per_line - 1) / per_line;
          Size s{px(std::min(natural, float(per_line) * kCharWidth)),
                 px(float(lines) * kLineHeight)};
          // A size the engine has already settled overrides the measured one.
          if (kw) s.width = *kw;
          if (kh) s.height = *kh;
          return s;
        },
        room_);
  }

 private:
  LayoutEngine& engine_;
  HeightRoom room_;
  // A deque because growing it at the end leaves existing elements where they are; a vector could
  // move them and break the pointers held by the engine.
  std::deque<LayoutStyle> styles_;
};

struct Case {
  const char* name;
  std::function<NodeId(Tree&)> build;
};

// Tree names and box numbers form the keys of the recorded results, so renaming a tree or adding
// its boxes in another order breaks the lookup there.
std::vector<Case> cases() {
  return {
      {"a transcript row: a column of texts and a footer of buttons",
       [](Tree& t) {
         NodeId a = t.text(180);
         NodeId b = t.text(40);
         // Absolutely positioned, so it takes no room in the item and sits in the 30 of padding at
         // its left.
         NodeId marker = t.text(1, div().absolute().top(px(0)).left(px(0)).w(px(20)));
         NodeId item = t.box(div().w_full().relative().pl(px(30)), {marker, t.text(90)});
         NodeId list = t.box(div().w_full().flex().flex_col().gap(px(6)), {item});
         NodeId md = t.box(div().flex().flex_col().w_full().gap(px(14)), {a, b, list});
         NodeId copy = t.box(div().flex().px(px(6)).py(px(2)), {t.text(4)});
         NodeId time = t.box(div().flex_none(), {t.text(8)});
         NodeId footer = t.box(div().flex().flex_row().items_center().gap(px(8)), {copy, time});
         return t.box(div().w_full().flex().flex_col().gap(px(12)).p(px(10)), {md, footer});
       }},
      {"nested columns with padding, margins and limits",
       [](Tree& t) {
         NodeId inner = t.box(div().flex().flex_col().p(px(5)).m(px(3)).gap(px(4)),
                              {t.text(60), t.text(200), t.text(3)});
         // The limit bites in the narrow room: at 97 wide, 13 characters fit a line, so 120 need
         // 10 lines, 160 against a maximum of 50.
         NodeId capped = t.box(div().flex().flex_col().max_h(px(50)), {t.text(120)});
         // The opposite case: a single line of 16 is lifted to 90.
         NodeId floor = t.box(div().flex().flex_col().min_h(px(90)), {t.text(10)});
         NodeId mid = t.box(div().flex().flex_col().py(px(8)), {inner, capped, floor});
         return t.box(div().flex().flex_col().gap(px(2)), {mid, t.text(30)});
       }},
      {"fractions of a known and of an open height",
       [](Tree& t) {
         // Half of a height that is not known yet, against half of the fixed 140 further down,
         // which is 70.
         NodeId half_open = t.box(div().h(relative(0.5f)), {t.text(50)});
         NodeId open = t.box(div().flex().flex_col(), {half_open, t.text(70)});
         NodeId half_known = t.box(div().h(relative(0.5f)).flex().flex_col(), {t.text(50)});
         NodeId known = t.box(div().flex().flex_col().h(px(140)), {half_known, t.text(20)});
         return t.box(div().flex().flex_col(), {open, known});
       }},
      {"a row that grows and shrinks wrapped texts",
       [](Tree& t) {
         NodeId fixed = t.box(div().w(px(60)).h(px(20)), {});
         // A minimum width of zero lets the text shrink below its content; unwrapped it would be
         // 1050 wide.
         NodeId shrinking = t.text(150, div().min_w(px(0)));
         NodeId growing = t.box(div().flex_grow().flex().flex_col(), {t.text(30), t.text(12)});
         NodeId row =
             t.box(div().flex().flex_row().items_start().gap(px(6)), {fixed, shrinking, growing});
         NodeId stretched = t.box(div().flex().flex_row(), {t.text(80), t.text(20)});
         return t.box(div().flex().flex_col().gap(px(4)), {row, stretched});
       }},
      {"rows of columns across an open height",
       [](Tree& t) {
         // Both columns share the row evenly: in a 300 wide room each gets (300 - 10) / 2 = 145.
         NodeId left = t.box(div().flex().flex_col().flex_1().min_w(px(0)).my(px(4)),
                             {t.text(90), t.text(15)});
         NodeId right = t.box(div().flex().flex_col().flex_1().min_w(px(0)),
                              {t.text(20), t.box(div().flex().flex_col(), {t.text(160)})});
         NodeId row = t.box(div().flex().flex_row().gap(px(10)), {left, right});
         NodeId capped = t.box(div().flex().flex_row().max_h(px(30)), {t.text(200)});
         return t.box(div().flex().flex_col(), {row, capped});
       }},
      {"columns squeezed by a low room",
       [](Tree& t) {
         // Far more text than the low window's 60 can hold, so the columns have to shrink, while
         // firm may not go below 40.
         NodeId deep = t.box(div().flex().flex_col(), {t.text(300), t.text(100)});
         NodeId firm = t.box(div().flex().flex_col().min_h(px(40)), {t.text(250)});
         NodeId middle = t.box(div().flex().flex_col().p(px(4)), {deep, firm});
         return t.box(div().flex().flex_col().gap(px(3)), {middle, t.text(40)});
       }},
      {"a scroll column of open height",
       [](Tree& t) {
         // A scroll container may be smaller than what it holds, which makes the content size
         // worth comparing as well as the box.
         NodeId scroll =
             t.box(div().flex().flex_col().overflow_y_scroll().p(px(2)), {t.text(400), t.text(90)});
         NodeId plain = t.box(div().flex().flex_col(), {scroll, t.text(10)});
         return t.box(div().flex().flex_col().gap(px(5)), {plain, t.text(25)});
       }},
      {"a wrapping column and a wrapping row",
       [](Tree& t) {
         // At 90 wide, 12 characters fit a line, so the texts are 64, 96 and 32 high, 200 with the
         // gaps. Whether they wrap into a second column depends on the height of the room.
         NodeId column = t.box(div().flex().flex_col().flex_wrap().gap(px(4)),
                               {t.text(40, div().w(px(90))), t.text(70, div().w(px(90))),
                                t.text(20, div().w(px(90)))});
         NodeId row = t.box(div().flex().flex_row().flex_wrap().gap(px(4)),
                            {t.text(12), t.text(30), t.text(18), t.text(44)});
         return t.box(div().flex().flex_col(), {column, row});
       }},
      {"texts held to a width limit in a column",
       [](Tree& t) {
         // 110 holds 15 characters a line, so 120 characters make 8 lines, 128 high.
         NodeId limited = t.text(120, div().max_w(px(110)));
         NodeId bubble = t.box(div().max_w(relative(0.85f)).py(px(10)).px(px(16)).flex().flex_col(),
                               {t.text(160), t.text(5)});
         return t.box(div().w_full().flex().flex_col().items_end(), {limited, bubble});
       }},
  };
}

struct Room {
  const char* name;
  std::function<void(LayoutEngine&, NodeId)> lay_out;
};

// The list items fix the width and leave the height open; the windows give both, and the low one
// is too short for most of the trees' texts.
const Room kRooms[] = {
    {"a wide list item", [](LayoutEngine& e, NodeId r) { e.compute_at_width(r, px(300)); }},
    {"a narrow list item", [](LayoutEngine& e, NodeId r) { e.compute_at_width(r, px(97)); }},
    {"a window",
     [](LayoutEngine& e, NodeId r) {
       e.compute(r, {px(300), px(400)});
     }},
    {"a low window",
     [](LayoutEngine& e, NodeId r) {
       e.compute(r, {px(180), px(60)});
     }},
};

TEST(LayoutHeightRoom, TreesComeOutTheSameWhetherTheirTextsReadTheRoomOrNot) {
  for (const Case& c : cases()) {
    for (const Room& room : kRooms) {
      SCOPED_TRACE(std::string(c.name) + " in " + room.name);
      // Separate engines, so that no layout found for one tree can answer for the other.
      LayoutEngine reused, asked;
      Tree ignoring(reused, HeightRoom::Ignored), reading(asked, HeightRoom::Read);
      const NodeId a = c.build(ignoring), b = c.build(reading);
      // The boxes are compared by number below, which makes sense only if both trees were numbered
      // alike.
      ASSERT_EQ(a, b);
      room.lay_out(reused, a);
      room.lay_out(asked, b);
      ASSERT_EQ(reused.node_count(), asked.node_count());
      for (NodeId n = 0; n < reused.node_count(); ++n) {
        SCOPED_TRACE("box " + std::to_string(n));
        const Bounds x = reused.bounds(n), y = asked.bounds(n);
        // Exact comparison of floats is intended: a reused layout has to be the same result, not
        // one close to it.
        EXPECT_EQ(x.origin.x.f(), y.origin.x.f());
        EXPECT_EQ(x.origin.y.f(), y.origin.y.f());
        EXPECT_EQ(x.size.width.f(), y.size.width.f());
        EXPECT_EQ(x.size.height.f(), y.size.height.f());
        EXPECT_EQ(reused.content_size(n).width.f(), asked.content_size(n).width.f());
        EXPECT_EQ(reused.content_size(n).height.f(), asked.content_size(n).height.f());
      }
    }
  }
}

// The boxes every tree of the table had before a layout was reused across rooms, one line a box:
// "tree|room|box x y width height content-width content-height".
std::map<std::string, std::string> recorded_boxes() {
  std::ifstream in(std::string(QV_TEST_DATA) + "/layout_height_room_boxes.txt");
  std::map<std::string, std::string> out;
  for (std::string line; std::getline(in, line);) {
    // Tree and room names contain spaces themselves, so the key ends at the first space after the
    // last bar. In "t|a window|3 0 16 ..." the key is "t|a window|3".
    const std::size_t cut = line.find(' ', line.rfind('|'));
    out[line.substr(0, cut)] = line.substr(cut + 1);
  }
  return out;
}

TEST(LayoutHeightRoom, TreesComeOutAsTheyWereRecorded) {
  const std::map<std::string, std::string> recorded = recorded_boxes();
  // A file that cannot be opened yields an empty map, which is reported here rather than as a
  // missing key later.
  ASSERT_FALSE(recorded.empty());
  for (const Case& c : cases()) {
    for (const Room& room : kRooms) {
      // Both settings are held to the same recorded line, so the two agreeing on a wrong layout
      // would still be noticed.
      for (HeightRoom texts : {HeightRoom::Ignored, HeightRoom::Read}) {
        LayoutEngine e;
        Tree t(e, texts);
        room.lay_out(e, c.build(t));
        for (NodeId n = 0; n < e.node_count(); ++n) {
          const std::string key = std::string(c.name) + "|" + room.name + "|" + std::to_string(n);
          const Bounds b = e.bounds(n);
          const Size content = e.content_size(n);
          char boxes[128];
          // %g keeps six significant digits, so the recorded data has to be written in the same
          // format to match as text.
          std::snprintf(boxes, sizeof boxes, "%g %g %g %g %g %g", b.origin.x.f(), b.origin.y.f(),
                        b.size.width.f(), b.size.height.f(), content.width.f(), content.height.f());
          const auto it = recorded.find(key);
          // Ends the test on an unrecorded box, since the next line dereferences the iterator.
          ASSERT_NE(it, recorded.end()) << key;
          EXPECT_EQ(boxes, it->second) << key;
        }
      }
    }
  }
}

// A column squeezed into a low room is not the answer for the taller box its parent's limit
// then gives it: its texts shrink to each room in turn.
TEST(LayoutHeightRoom, AColumnSqueezedInALowRoomIsLaidOutAgainInATallerOne) {
  LayoutEngine e;
  Tree t(e, HeightRoom::Ignored);
  const NodeId text = t.text(300);  // 192 tall at 180 wide
  const NodeId inner = t.box(div().flex().flex_col(), {text});
  const NodeId middle = t.box(div().flex().flex_col(), {inner});
  const NodeId floor = t.box(div().flex().flex_col().min_h(px(100)), {middle});
  const NodeId root = t.box(div().flex().flex_col().w(px(180)), {floor});
  // The window offers 60, but floor insists on 100. A layout of middle found for 60 must not be
  // kept for the 100 it ends up with.
  e.compute(root, {px(180), px(60)});
  // The text wants 192, and each box around it passes the 100 down, so all four finish at exactly
  // that height.
  for (NodeId n : {floor, middle, inner, text}) EXPECT_EQ(e.bounds(n).size.height.f(), 100) << n;
}

// A measure that answers by the room it is given is asked again in each room: here half the
// room, once its column's height is known.
TEST(LayoutHeightRoom, AMeasureThatReadsTheRoomIsAskedInEachRoom) {
  // The styles are declared before the engine, which holds pointers to them, and so outlive it.
  LayoutStyle leaf_style, column_style = div().flex().flex_col().style().layout;
  LayoutStyle root_style = column_style;
  LayoutEngine e;
  // No HeightRoom is passed here, and the default has to let the engine ask again when the room
  // changes.
  const NodeId leaf =
      e.add_measured(&leaf_style, [](std::optional<Pixels> kw, std::optional<Pixels> kh,
                                     std::optional<Pixels>, std::optional<Pixels> ah) {
        // Without a finite height to halve it answers 30, which is what the open-height pass gets.
        const float h = ah && std::isfinite(ah->f()) ? ah->f() / 2 : 30;
        return Size{kw.value_or(px(10)), kh.value_or(px(h))};
      });
  const NodeId column = e.add(&column_style, std::vector<NodeId>{leaf});
  const NodeId root = e.add(&root_style, std::vector<NodeId>{column});
  e.compute_at_width(root, px(100));
  // The open room gives the leaf 30 and so the column 30; asked again with those 30 available, the
  // leaf answers 15. Reusing the first answer would leave it at 30.
  EXPECT_EQ(e.bounds(column).size.height.f(), 30);
  EXPECT_EQ(e.bounds(leaf).size.height.f(), 15);
}

}  // namespace
