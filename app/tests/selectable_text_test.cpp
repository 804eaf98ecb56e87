// Selecting displayed text with the mouse across rows, by word and by whole region, copying it
// with Ctrl+C and dropping it with Escape; and the registry's rules on their own.
#include "app/src/widgets/selectable_text/selectable_text.h"
#include "app/src/widgets/selectable_text/selection_registry.h"
#include "app/tests/support/markdown_window.h"

#include <gtest/gtest.h>

namespace {

using apptest::MarkdownWindow;

// Selects rendered Markdown text with simulated presses and drags, then checks the selection
// through the clipboard and the selection registry. Positions are given as a region's id and a
// byte offset in its displayed text, which the fixture turns into window points. The window tests
// go through real event dispatch and redraws. The last two build a registry or text runs by hand
// and call the range and highlight functions without a window.
class SelectableText : public MarkdownWindow {
 protected:
  // The clock moves on a second after the release, so a following press is well apart in time from
  // this drag.
  void drag(ui::Point from, ui::Point to) {
    w().mouse_down(from);
    w().window().dispatch_mouse(ui::MouseMoveEvent{to, ui::MouseButton::Left, {}});
    w().mouse_up(to);
    win_->test_app().advance_clock(std::chrono::seconds(1));
    redraw();
  }
  // Reads whatever the clipboard holds after the keystroke, so without a selection it returns the
  // text that was there before.
  std::string copied() {
    w().keystrokes("ctrl-c");
    return clipboard();
  }
};

TEST_F(SelectableText, ADragAcrossRowsCopiesEachPieceOnItsOwnLine) {
  show({text("First paragraph.\n\nSecond one.\n\nThird `x` here.")});
  // Offset 6 is the start of "paragraph." and the end offset is exclusive, so 5 in the third
  // region stops right after "Third".
  drag(at("m1-0-text-1", 6), at("m1-0-text-3", 5));
  EXPECT_EQ(copied(), "paragraph.\nSecond one.\nThird");
  // The covered part of every region is drawn on the selection colour.
  EXPECT_EQ(app::covered_range(registry(), "m1-0-text-2", 11), (ui::ByteRange{0, 11}));
  // Thin spaces around inline code stay out of what is copied.
  drag(at("m1-0-text-3", 0), at("m1-0-text-3", 18));
  // The region is 18 bytes long though 12 characters are copied: the two thin spaces around the
  // inline code take three bytes each in UTF-8.
  EXPECT_EQ(copied(), "Third x here");
}

TEST_F(SelectableText, DoubleClickTakesAWordAndTripleClickTheWholeRegion) {
  show({text("x foo_bar1.y  z")});
  const std::string id = "m1-0-text-1";
  // Letters, digits and underscores form one word, as at offset 4. The dot at 10 stands alone
  // although it touches words on both sides, and the two spaces at 12 and 13 are taken together.
  const std::vector<std::pair<std::size_t, std::string>> cases = {
      {4, "foo_bar1"}, {10, "."}, {13, "  "}, {0, "x"}};
  for (const auto& [i, word] : cases) {
    press(at(id, i), 2);
    EXPECT_EQ(copied(), word) << i;
  }
  press(at(id, 4), 3);
  w().window().dispatch_mouse(ui::MouseMoveEvent{at(id, 1), ui::MouseButton::Left, {}});
  EXPECT_EQ(copied(), "x foo_bar1.y  z") << "a drag after a triple click changes nothing";
}

TEST_F(SelectableText, EscapeAndAPressOutsideDropTheSelection) {
  show({text("Some words here.")});
  const std::string id = "m1-0-text-1";
  press(at(id, 1), 3);
  w().keystrokes("escape");
  redraw();
  EXPECT_FALSE(app::has_text_selection(registry()));
  // Known text is put on the clipboard first, so that an untouched clipboard can be told from one
  // overwritten with nothing.
  win_->test_app().platform().write_clipboard(ui::ClipboardItem{"before", std::nullopt});
  EXPECT_EQ(copied(), "before") << "Ctrl+C without a selection copies nothing";
  // The text is selected again, so the chords below leave the clipboard alone because of their
  // modifiers and not for want of a selection.
  press(at(id, 1), 3);
  for (const char* keys : {"ctrl-shift-c", "alt-c"}) {
    w().keystrokes(keys);
    EXPECT_EQ(clipboard(), "before") << keys;
  }
  w().click(ui::Point{ui::px(600), ui::px(790)});
  redraw();
  EXPECT_FALSE(app::has_text_selection(registry()));
}

TEST_F(SelectableText, MovingTheFocusDropsTheSelection) {
  show({text("Some words here.")});
  press(at("m1-0-text-1", 1), 3);
  // This redraw comes before the focus moves, which shows that the later loss is due to the focus
  // and not to drawing again.
  redraw();
  ASSERT_TRUE(app::has_text_selection(registry())) << "a redraw under the same focus keeps it";
  const ui::FocusHandle elsewhere = ui::FocusHandle::create();
  w().window().focus(elsewhere);
  redraw();
  EXPECT_FALSE(app::has_text_selection(registry()));
}

TEST(SelectionRegistry, HighlightsOnlyWhatTheSelectionCoversClampedToTheText) {
  app::SelectionRegistry r;
  // The anchor lies in a later region than the head, as after an upward drag, so the ends must be
  // put in order first. The selection then runs from byte 3 of "a" through all of "b" to byte 2 of
  // "c".
  r.order = {{"a", 0}, {"b", 1}, {"c", 2}};
  r.anchor = app::SelectionPoint{"c", 2};
  r.head = app::SelectionPoint{"a", 3};
  EXPECT_EQ(app::covered_range(r, "a", 10), (ui::ByteRange{3, 10}));
  EXPECT_EQ(app::covered_range(r, "b", 4), (ui::ByteRange{0, 4}));
  EXPECT_EQ(app::covered_range(r, "c", 10), (ui::ByteRange{0, 2}));
  // The selection starts at byte 3 but the text now has 2 bytes, so clamping leaves nothing to
  // cover.
  EXPECT_EQ(app::covered_range(r, "a", 2), std::nullopt) << "a text that became shorter";
  EXPECT_EQ(app::covered_range(r, "z", 5), std::nullopt);
  // Anchor and head at the same point count as no selection, even though both are set.
  r.head = r.anchor;
  EXPECT_FALSE(app::has_text_selection(r));
}

TEST(SelectionRegistry, HighlightSplitsRunsAtTheSelection) {
  ui::TextRun a, b;
  a.length = 4;
  b.length = 4;
  b.color = ui::Rgba{1, 0, 0, 1};
  const ui::Rgba hl{0, 0, 1, 1};
  // The runs cover bytes 0-4 and 4-8, so the range 2-6 cuts each in half and gives four runs of 2.
  // The two highlighted halves stay separate because they keep their own text colours.
  const auto runs = app::highlight_runs({a, b}, {2, 6}, hl);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].length, 2u);
  EXPECT_FALSE(runs[0].background);
  EXPECT_EQ(runs[1].background, hl);
  EXPECT_EQ(runs[2].background, hl);
  EXPECT_EQ(runs[2].color, b.color);
  EXPECT_EQ(runs[3].length, 2u);
  EXPECT_FALSE(runs[3].background);
}

}  // namespace
