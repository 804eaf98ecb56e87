/*
 * Checks how styled text turns highlights and explicit runs into a flat list of runs, and how
 * clicks on byte ranges reach their handler. Expected runs are given as lengths in order, so a
 * wrong split shows up as a wrong length. The last part goes through a real layout, from byte to
 * point and back to a byte.
 */
#include "ui/src/styled_text.h"

#include <gtest/gtest.h>

#include "ui/src/text_system.h"

namespace ui {
namespace {

TEST(StyledText, HighlightsSplitRunsOverTheBase) {
  TextRun base;
  base.font = Font{"Segoe UI"};
  base.color = black();
  HighlightStyle bold;
  bold.weight = FontWeight::Bold;
  HighlightStyle red;
  red.color = rgb(0xff0000);
  StyledText text("hello brave world");
  // The ranges overlap, so the text is cut at 0, 6, 8, 11 and 17, giving lengths 6, 2, 3 and 6.
  // Bytes 8 to 11 take both the weight and the colour.
  text.with_highlights({{{6, 11}, bold}, {{8, 17}, red}});
  auto runs = text.runs(base);
  struct Expect {
    size_t length;
    FontWeight weight;
    Rgba color;
  } expect[] = {
      {6, FontWeight::Normal, black()},
      {2, FontWeight::Bold, black()},
      {3, FontWeight::Bold, rgb(0xff0000)},
      {6, FontWeight::Normal, rgb(0xff0000)},
  };
  ASSERT_EQ(runs.size(), std::size(expect));
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].length, expect[i].length) << i;
    EXPECT_EQ(runs[i].font.weight, expect[i].weight) << i;
    EXPECT_EQ(runs[i].color, expect[i].color) << i;
  }
  // Own runs replace the base; adjacent equal pieces merge; an empty text keeps one run.
  TextRun blue = base;
  blue.color = rgb(0x0000ff);
  blue.length = 5;
  TextRun rest = base;
  rest.length = 12;
  auto own = StyledText("hello brave world").with_runs({blue, rest}).runs(base);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0].color, rgb(0x0000ff));
  EXPECT_EQ(StyledText("").runs(base).size(), 1u);
}

TEST(StyledText, ClickableRangesReportTheByteClicked) {
  std::vector<std::pair<size_t, size_t>> clicks;
  StyledText text("see https://a.example and docs");
  text.with_clickable({{4, 21}, {26, 30}}, [&](size_t range, size_t byte) {
    clicks.push_back({range, byte});
  });
  EXPECT_TRUE(text.click(10));
  EXPECT_TRUE(text.click(26));
  // Byte 22 lies in the gap between the ranges: the first ends before 21 and the second starts at
  // 26.
  EXPECT_FALSE(text.click(22));
  EXPECT_EQ(clicks, (std::vector<std::pair<size_t, size_t>>{{0, 10}, {1, 26}}));

  // Through a real layout: the middle of the glyph at byte 27 maps back to byte 27's range.
  auto& ts = TextSystem::shared();
  TextRun base;
  base.font = Font{"Consolas"};
  auto runs = text.runs(base);
  auto layout = ts.layout(TextRequest{text.text(), runs, px(18)});
  Point at = layout->point_for_index(27);
  // The point given for a byte is its leading corner. Moving 1 px right and 4 px down puts it
  // inside the glyph, away from the edge shared with byte 26.
  size_t byte = StyledText::byte_at(*layout, at + Point{px(1), px(4)});
  EXPECT_EQ(text.clickable_at(byte), 1u);
}

}  // namespace
}  // namespace ui
