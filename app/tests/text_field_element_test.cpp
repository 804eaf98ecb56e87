// The text field in a window on the headless backend: keys through the key context "TextField",
// typing and composition through the platform's text input, the mouse and the clipboard.
#include <gtest/gtest.h>

#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/text_field_host.h"

using app::TextFieldEvent;
using apptest::FieldWindow;

namespace {

// Multi-line, so shift-enter adds a row and enter submits; several tests below rely on both.
app::TextFieldOptions composer() {
  return {.id = "composer-field", .multiline = true, .placeholder = "Describe a task"};
}
// Leaves multiline at its default, which makes this the single-line counterpart of composer().
app::TextFieldOptions search(std::string text = {}) {
  return {.id = "search-field", .placeholder = "Search", .text = std::move(text)};
}

TEST(TextFieldElement, TypingEditsAndEachEditReportsTheWholeText) {
  FieldWindow w({composer()});
  w.window().type_text("héllo");
  // "héllo" is six bytes with é at 1 to 3. Backspace leaves five, two lefts put the caret at 3,
  // and shift-left steps over the whole é to 1. The caret is then at the start of the selection,
  // hence reversed.
  w.window().keystrokes("backspace left left shift-left");
  EXPECT_EQ(w.state().text, "héll");
  EXPECT_EQ(w.state().selected_range, (app::ByteRange{1, 3}));  // the é, two bytes
  EXPECT_TRUE(w.state().selection_reversed);
  w.window().type_text("E");
  EXPECT_EQ(w.state().text, "hEll");
  ASSERT_FALSE(w.events().empty());
  EXPECT_EQ(w.events().back().kind, TextFieldEvent::Changed);
  EXPECT_EQ(w.events().back().text, "hEll");
  // Moves emit nothing.
  const size_t before = w.events().size();
  // The last key, ctrl-a, leaves all four bytes selected, which shows that the keys were handled
  // although no event came.
  w.window().keystrokes("home end ctrl-a");
  EXPECT_EQ(w.events().size(), before);
  EXPECT_EQ(w.state().selected_range, (app::ByteRange{0, 4}));
}

TEST(TextFieldElement, EnterSubmitsShiftEnterBreaksEscapeCancelsSingleLineOnly) {
  FieldWindow w({composer(), search("abc")});
  w.window().type_text("one");
  w.window().keystrokes("shift-enter");
  w.window().type_text("two");
  w.window().keystrokes("enter escape");
  EXPECT_EQ(w.state(0).text, "one\ntwo");
  // Escape came after enter, so a last event that is still Submitted shows that the multi-line
  // field emitted nothing for escape.
  ASSERT_EQ(w.events().back().kind, TextFieldEvent::Submitted);
  EXPECT_EQ(w.events().back().text, "one\ntwo");

  app::focus_text_field(w.field(1), w.window().window());
  // The single-line field takes no line break, so "abc" stays whole, and here escape does emit
  // Cancelled.
  w.window().keystrokes("shift-enter escape");
  EXPECT_EQ(w.state(1).text, "abc");
  EXPECT_EQ(w.events().back().kind, TextFieldEvent::Cancelled);
}

TEST(TextFieldElement, ElementIdsComeFromTheOwner) {
  FieldWindow w({composer(), search(), {.id = "rename-field", .text = "Title"}});
  EXPECT_TRUE(w.window().bounds("composer-field"));
  EXPECT_TRUE(w.window().bounds("search-field"));
  EXPECT_TRUE(w.window().bounds("rename-field"));
}

TEST(TextFieldElement, ClickPlacesTheCaretDragSelectsAndReleaseOutsideEndsTheDrag) {
  FieldWindow w({composer()});
  w.window().type_text("hello world");
  // Draws after typing so that the mouse positions below meet a layout that holds the text.
  w.window().draw();
  auto& win = w.window();
  win.mouse_down(w.at(2));
  win.drag_to(w.at(8));
  EXPECT_EQ(w.state().selected_range, (app::ByteRange{2, 8}));
  // The release misses the field but must still end the drag; otherwise the move to 10 would
  // stretch the selection to {2, 10}.
  win.mouse_up({ui::px(390), ui::px(290)});  // outside the field
  win.drag_to(w.at(10));
  EXPECT_EQ(w.state().selected_range, (app::ByteRange{2, 8}));
  // Shift extends from the anchor; clicking before it reverses.
  win.click(w.at(5));
  // The plain click put the anchor at 5. The shifted press at 1 keeps it there and moves the
  // caret, giving {1, 5} with the caret in front.
  win.mouse_down(w.at(1), ui::MouseButton::Left, {.shift = true});
  win.mouse_up(w.at(1));
  EXPECT_EQ(w.state().selected_range, (app::ByteRange{1, 5}));
  EXPECT_TRUE(w.state().selection_reversed);
}

TEST(TextFieldElement, DoubleAndTripleClicksSelectARunALineOrEverything) {
  FieldWindow w({composer(), search("x foo.bar")});
  w.window().type_text("x foo_bar1.y");
  w.window().keystrokes("shift-enter");
  w.window().type_text("second");
  w.window().draw();
  auto& win = w.window();
  // The second click at 4 selects "foo_bar1", bytes 2 to 10: underscore and digit belong to the
  // run, space and dot end it. The third takes the first row, 12 bytes, without its line break.
  win.click(w.at(4));
  win.click(w.at(4));
  EXPECT_EQ(w.state().selected_range, (app::ByteRange{2, 10}));
  win.click(w.at(4));
  EXPECT_EQ(w.state().selected_range, (app::ByteRange{0, 12}));

  // Moves the test clock on so that the clicks in the second field start a count of their own.
  w.test_app().advance_clock(std::chrono::seconds(2));
  // The third argument picks the field. In the single-line field a double click selects all nine
  // bytes, not just the run "foo".
  win.click(w.at(3, 0, 1));
  win.click(w.at(3, 0, 1));
  EXPECT_EQ(w.state(1).selected_range, (app::ByteRange{0, 9}));
}

TEST(TextFieldElement, ClipboardCopiesCutsAndPastesAndPropagatesWhatItCannotDo) {
  FieldWindow w({composer(), {.id = "key", .masked = true}});
  auto& platform = w.test_app().platform();
  w.window().type_text("abc def");
  w.window().keystrokes("shift-left shift-left shift-left ctrl-x");
  EXPECT_EQ(w.state().text, "abc ");
  ASSERT_TRUE(platform.read_clipboard());
  EXPECT_EQ(platform.read_clipboard()->text, "def");
  // Both "\r\n" and a lone "\r" must arrive as "\n", so the three lines are joined by two plain
  // breaks.
  platform.write_clipboard({"1\r\n2\r3", {}});
  w.window().keystrokes("ctrl-v");
  EXPECT_EQ(w.state().text, "abc 1\n2\n3");

  // A clipboard without text leaves the field as it was; the paste ends in the field.
  platform.write_clipboard({std::nullopt, ui::ClipboardImage{"png", {1, 2}}});
  w.window().keystrokes("ctrl-v");
  EXPECT_EQ(w.state().text, "abc 1\n2\n3");
  EXPECT_EQ(w.host().propagated_paste, 0);

  // A clipboard that could not be read is said, to the owner, with why.
  platform.write_clipboard({std::nullopt, std::nullopt, "the owner stopped sending its text"});
  w.window().keystrokes("ctrl-v");
  EXPECT_EQ(w.state().text, "abc 1\n2\n3");
  ASSERT_FALSE(w.events().empty());
  EXPECT_EQ(w.events().back().kind, TextFieldEvent::PasteFailed);
  // For PasteFailed the event's text is the clipboard's error, not the field's content as it is
  // for Changed.
  EXPECT_EQ(w.events().back().text, "the owner stopped sending its text");
  EXPECT_EQ(w.host().propagated_paste, 0);

  app::focus_text_field(w.field(1), w.window().window());
  w.window().type_text("secret");
  w.window().keystrokes("ctrl-a ctrl-c");
  // The clipboard still holds the failed entry written above, which has no text. Had the masked
  // field copied, "secret" would be read here.
  EXPECT_EQ(platform.read_clipboard()->text, std::nullopt);
}

TEST(TextFieldElement, CompositionMarksTextRepaintsAndCommits) {
  FieldWindow w({composer()});
  w.window().type_text("a");
  w.window().draw();
  const uint64_t frames = w.window().window().frame_count();
  ui::InputHandler* input = w.window().window().focused_input_handler();
  ASSERT_NE(input, nullptr);
  // With no range given and nothing marked yet, "ni" goes in at the caret after "a" and is marked
  // as units 1 to 3.
  input->replace_and_mark_text_in_range(std::nullopt, "ni", std::nullopt);
  EXPECT_EQ(input->marked_text_range(), (ui::Utf16Range{1, 3}));
  w.window().draw();
  EXPECT_GT(w.window().window().frame_count(), frames);  // the field asked for a frame itself
  // The handler is fetched again after each draw instead of keeping the pointer from the frame
  // before.
  input = w.window().window().focused_input_handler();
  // Without a range this replaces the marked "ni", not the whole text, and the composition stays
  // open.
  input->replace_and_mark_text_in_range(std::nullopt, "你", std::nullopt);
  EXPECT_EQ(w.state().text, "a你");
  // Commits: the marked character gives way to "你好" and the mark is gone. Ranges here count UTF-16
  // units, so the caret is at 3, although the text is seven bytes long in UTF-8.
  input->replace_text_in_range(std::nullopt, "你好");
  EXPECT_EQ(w.state().text, "a你好");
  EXPECT_EQ(input->marked_text_range(), std::nullopt);
  EXPECT_EQ(input->selected_text_range()->range, (ui::Utf16Range{3, 3}));
  // The input method's window sits at the caret.
  w.window().draw();
  input = w.window().window().focused_input_handler();
  // An empty range asks for the caret itself: three characters of 5 px put it 15 px right of the
  // field's origin.
  auto caret = input->bounds_for_range({3, 3});
  ASSERT_TRUE(caret);
  EXPECT_EQ(caret->origin, (w.state().layout.last_bounds->origin + ui::Point{ui::px(15), {}}));
  EXPECT_EQ(input->character_index_for_point(w.at(2)), 2u);
}

TEST(TextFieldElement, SingleLineScrollsToKeepTheCaretVisible) {
  FieldWindow w({search()});
  // 60 characters of 5 px in a field about 190 px wide.
  w.window().type_text(std::string(60, 'x'));
  w.window().draw();
  const auto& s = w.state();
  const float visible = s.layout.last_bounds->size.width.f() - 1.5f;
  // 60 characters make 300 px, and the scroll brings their end to the right edge of the visible
  // width.
  EXPECT_FLOAT_EQ(s.layout.scroll_x, 300 - visible);
  // Deleting at the end leaves no blank space on the right.
  w.window().keystrokes("backspace backspace backspace backspace");
  // 56 characters are left, 280 px, so the scroll shrinks with the text.
  EXPECT_FLOAT_EQ(w.state().layout.scroll_x, 280 - visible);
  // Moving left past the left edge brings the caret to that edge.
  for (int i = 0; i < 45; ++i) w.window().keystrokes("left");
  // 56 less 45 leaves the caret after 11 characters, at 55 px, which is now the left edge.
  EXPECT_FLOAT_EQ(w.state().layout.scroll_x, 55);
  w.window().keystrokes("home");
  EXPECT_FLOAT_EQ(w.state().layout.scroll_x, 0);
}

TEST(TextFieldElement, MultiLineGrowsWithItsRows) {
  FieldWindow w({composer()});
  w.window().draw();
  const float one = w.window().bounds("composer-field")->size.height.f();
  // An empty field is still one row of 20 px high.
  EXPECT_FLOAT_EQ(one, 20);
  w.window().type_text(std::string(50, 'y'));  // 250 px in a 200 px field: two rows
  w.window().draw();
  EXPECT_FLOAT_EQ(w.window().bounds("composer-field")->size.height.f(), 40);
  // The break opens a third row, which counts towards the height although it is empty.
  w.window().keystrokes("shift-enter");
  w.window().draw();
  EXPECT_FLOAT_EQ(w.window().bounds("composer-field")->size.height.f(), 60);
}

}  // namespace
