// The boxes of an answer's parts where the pointer meets them: a folded step's header spans the
// column it stands in, a folded thinking row's header keeps to its words, and a paragraph's text
// fills the column however short it is, wrapping again at each width the window takes.
#include "app/src/model/step_lookups.h"
#include "app/tests/support/markdown_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MessageRowBoxes : public apptest::MarkdownWindow {
 protected:
  ui::Bounds element(const std::string& id) {
    const auto b = w().bounds(id);
    EXPECT_TRUE(b) << id;
    return b.value_or(ui::Bounds{});
  }
  ui::Bounds text_box(const std::string& id) {
    const auto* r = region(id);
    EXPECT_TRUE(r) << id;
    return r ? r->bounds : ui::Bounds{};
  }
  std::size_t text_lines(const std::string& id) {
    const auto* r = region(id);
    return r && r->layout ? r->layout->lines().size() : 0;
  }
  void resize(float width) {
    w().platform_window().resize({ui::px(width), ui::px(820)});
    redraw();
  }
  static app::TranscriptPart read_step() {
    return app::ToolPart{.tool = "read",
                         .status = "completed",
                         .title = "hello.py",
                         .output = "def hello():\n    return 1\n"};
  }
};

TEST_F(MessageRowBoxes, FoldedHeadersAreTheTargetsTheyWereAndTextsFillTheColumn) {
  open();
  win_->root().model.settings.transcript_view = app::TranscriptView::Thinking;
  const std::string thinking = "thinking-" + app::step_key("m1", 0);
  win_->root().view.thinking_expanded[app::step_key("m1", 0)] = false;
  show({app::ReasoningPart{"Weighing it up.", {}, {}}, read_step(), text("Short."),
        text("Before.\n\n# A heading\n\nA paragraph under it.")});
  const ui::Bounds column = text_box("m1-2-text-1");
  ASSERT_GT(column.size.width.f(), 200);

  // The step's header reaches 4 pixels past the column's left edge, across the whole column.
  const ui::Bounds step = element("tool-" + app::step_key("m1", 1));
  EXPECT_FLOAT_EQ(step.left().f(), column.left().f() - 4);
  EXPECT_FLOAT_EQ(step.right().f(), column.right().f());
  // The thinking header starts where the step's does and ends after its label and chevron.
  const ui::Bounds header = element(thinking);
  EXPECT_FLOAT_EQ(header.left().f(), step.left().f());
  EXPECT_LT(header.size.width.f(), column.size.width.f() / 2);
  EXPECT_GT(header.size.width.f(), 40);

  // A paragraph, a heading and the paragraph under it are as wide as the short one above them.
  for (const char* id : {"m1-3-text-1", "m1-3-text-2", "m1-3-text-3"}) {
    const ui::Bounds b = text_box(id);
    EXPECT_FLOAT_EQ(b.left().f(), column.left().f()) << id;
    EXPECT_FLOAT_EQ(b.size.width.f(), column.size.width.f()) << id;
  }
  // The heading keeps its space from the block before it: the column's gap and its own 8.
  EXPECT_NEAR(text_box("m1-3-text-2").top().f() - text_box("m1-3-text-1").bottom().f(), 22, 0.5);
}

TEST_F(MessageRowBoxes, AParagraphWrapsAgainAtEachWidthTheWindowTakes) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "wrapping words ";
  show({text(words)});
  const std::string id = "m1-0-text-1";
  struct Seen {
    float width;
    std::size_t lines;
    float height;
  };
  std::vector<Seen> seen;
  for (float width : {1400.f, 760.f, 1400.f, 760.f}) {
    resize(width);
    const ui::Bounds b = text_box(id);
    seen.push_back({b.size.width.f(), text_lines(id), b.size.height.f()});
  }
  EXPECT_LT(seen[1].width, seen[0].width);
  EXPECT_GT(seen[1].lines, seen[0].lines) << "a narrower column wraps into more lines";
  for (std::size_t i = 2; i < seen.size(); ++i) {
    EXPECT_FLOAT_EQ(seen[i].width, seen[i - 2].width) << i;
    EXPECT_EQ(seen[i].lines, seen[i - 2].lines) << i;
    EXPECT_FLOAT_EQ(seen[i].height, seen[i - 2].height) << i;
  }
  const auto* r = region(id);
  ASSERT_TRUE(r && r->layout);
  EXPECT_FLOAT_EQ(r->layout->size().height.f(), seen.back().height)
      << "the text painted is the one laid out at the width it was given";
}

}  // namespace
