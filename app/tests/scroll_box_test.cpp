// The scroll box of a long code block: the wheel and the thumb scroll it, the offset survives
// re-renders, and the thumb's geometry follows the visible share of the content.
#include "app/src/widgets/scroll_box/scroll_box.h"
#include "app/tests/support/markdown_window.h"

#include <gtest/gtest.h>

namespace {

using apptest::MarkdownWindow;

// Sends wheel and mouse events to the scroll box of one code block in a test window, then compares
// the stored scroll offset with where the thumb is drawn. SetUp shows a forty-line block, taller
// than its 420-pixel box, so there is something to scroll. The tests find the box and its thumb by
// element id, and the offset is read from the handle filed under the box's id. Scrolling down
// makes that offset negative. The geometry test at the end needs no window and calls the
// calculation directly.
class ScrollBox : public MarkdownWindow {
 protected:
  void SetUp() override {
    std::string code;
    for (int i = 0; i < 40; ++i) code += "line " + std::to_string(i) + "\n";
    show({text("```\n" + code + "```\n")});
  }
  // The handle is looked up again on each call, so a value read after a redraw is the one now
  // filed under the id.
  float offset() { return app::scroll_handle_for(win_->test_app().app(), kArea).offset().y.f(); }
  static constexpr const char* kArea = "m1-0-code-3";
  static constexpr const char* kThumb = "m1-0-code-3-thumb";
};

TEST_F(ScrollBox, TheWheelScrollsTheBoxAndTheOffsetSurvivesRenders) {
  ASSERT_TRUE(w().bounds(kThumb));
  EXPECT_NEAR(w().bounds(kArea)->size.height.f(), 420, 0.5);
  const float top = w().bounds(kThumb)->top().f();
  ASSERT_TRUE(w().scroll(kArea, ui::Point{ui::px(0), ui::px(-100)}));
  redraw();
  EXPECT_FLOAT_EQ(offset(), -100);
  EXPECT_GT(w().bounds(kThumb)->top().f(), top);
  redraw();
  EXPECT_FLOAT_EQ(offset(), -100) << "kept across renders";
  // Upwards past the top and mostly sideways movement leave it where it is.
  ASSERT_TRUE(w().scroll(kArea, ui::Point{ui::px(0), ui::px(500)}));
  EXPECT_FLOAT_EQ(offset(), 0);
  ASSERT_TRUE(w().scroll(kArea, ui::Point{ui::px(-60), ui::px(0)}));
  EXPECT_FLOAT_EQ(offset(), 0);
}

TEST_F(ScrollBox, ANewBoxShowsItsThumbInTheDrawThatBringsIt) {
  std::string code;
  for (int i = 0; i < 60; ++i) code += "row " + std::to_string(i) + "\n";
  // The message keeps its first block and gains a second part, so the new box appears beside one
  // that was drawn before.
  app::TranscriptMessage m = win_->root().model.transcript.back();
  m.parts.push_back(text("```\n" + code + "```\n"));
  win_->root().model.transcript = {m};
  win_->window().window().refresh();
  // A single draw is the point: a thumb that had to wait for a later frame to learn its box's size
  // would be missing below.
  win_->draw();
  EXPECT_TRUE(w().bounds("m1-1-code-3-thumb")) << "no repaint of its own needed";
}

TEST_F(ScrollBox, DraggingTheThumbScrollsByTheContentsShare) {
  const auto thumb = *w().bounds(kThumb);
  const auto handle = app::scroll_handle_for(win_->test_app().app(), kArea);
  const float h = handle.bounds().size.height.f(), m = handle.max_offset().height.f();
  // The thumb can travel the box's height less its own length, and that travel stands for the
  // whole scroll range. With a height of 200, a range of 800 and a thumb of 40, the travel is 160,
  // so dragging 50 pixels scrolls by 50 * 800 / 160 = 250.
  const float travel = h - thumb.size.height.f();
  const ui::Point start{thumb.left() + ui::px(3), thumb.top() + ui::px(10)};
  w().mouse_down(start);
  w().window().dispatch_mouse(
      ui::MouseMoveEvent{start + ui::Point{ui::px(0), ui::px(50)}, ui::MouseButton::Left, {}});
  w().mouse_up(start + ui::Point{ui::px(0), ui::px(50)});
  EXPECT_NEAR(offset(), -50 * m / travel, 0.01);
  EXPECT_FALSE(app::has_text_selection(registry())) << "a thumb press selects no text";
  // This move still reports the left button as held, so the release alone has to have ended the
  // drag.
  w().window().dispatch_mouse(
      ui::MouseMoveEvent{start + ui::Point{ui::px(0), ui::px(90)}, ui::MouseButton::Left, {}});
  EXPECT_NEAR(offset(), -50 * m / travel, 0.01) << "the release ended the drag";
}

TEST(ThumbGeometry, FollowsTheVisibleShareNeverShorterThan24) {
  struct Case {
    float h, m, y;
    std::optional<std::pair<float, float>> thumb;  // length, top
  };
  // The length is the visible share of the height: 200 * 200 / (200 + 800) = 40, and fully
  // scrolled its top is 200 - 40 = 160. A range of 9800 would give 4, which is raised to 24. A
  // range under half a pixel or a box without height gives no thumb.
  const std::vector<Case> cases = {
      {200, 800, 0, std::pair{40.f, 0.f}},
      {200, 800, -800, std::pair{40.f, 160.f}},
      {200, 9800, 0, std::pair{24.f, 0.f}},
      {200, 0.4f, 0, std::nullopt},
      {0, 800, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto g = app::thumb_geometry(c.h, c.m, c.y);
    ASSERT_EQ(g.has_value(), c.thumb.has_value()) << c.h << " " << c.m;
    if (g) {
      EXPECT_FLOAT_EQ(g->length, c.thumb->first);
      EXPECT_FLOAT_EQ(g->top, c.thumb->second);
    }
  }
}

}  // namespace
