// The text field's editing model on its state alone: words, runs and lines, UTF-16 ranges,
// deletions, grouped undo, moves by rows with a laid-out text, hit tests and composition.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/src/widgets/text_field/field_ops.h"
#include "ui/src/text_measurer.h"

using namespace app;

namespace {

using Op = EditResult (*)(TextFieldState&, const FieldEnv&);

TextFieldState multi(std::string text, ByteRange sel, bool reversed = false) {
  TextFieldState s = multiline_field_state("");
  s.text = std::move(text);
  s.selected_range = sel;
  s.selection_reversed = reversed;
  return s;
}

TextFieldState caret_at(std::string text, size_t p) { return multi(std::move(text), {p, p}); }

// Lays the state out as a paint would: 5 px a character, rows 20 px, `width` px wide.
void lay_out(TextFieldState& s, float width) {
  static auto measurer = ui::make_fixed_advance_measurer(0.5f, 2.0f);
  ui::TextRun run;
  run.font_size = ui::px(10);
  auto shape = [&](std::string_view piece, std::optional<ui::Pixels> wrap) {
    run.length = piece.size();
    ui::TextRequest req;
    req.text = piece;
    req.runs = std::span<const ui::TextRun>(&run, 1);
    req.line_height = ui::px(20);
    req.wrap_width = wrap;
    return measurer->layout(req);
  };
  s.layout = {};
  s.layout.last_bounds = ui::Bounds{{ui::px(100), ui::px(50)}, {ui::px(width), ui::px(100)}};
  s.layout.line_height = 20;
  if (!s.multiline) {
    s.layout.single_line_layout = shape(display_text(s), std::nullopt);
    return;
  }
  for (const FieldPiece& p : field_pieces(s.text))
    s.layout.line_layouts.push_back(
        {shape(std::string_view(s.text).substr(p.start, p.len), ui::px(width)), p.len,
         p.continues});
}

ui::Instant at_ms(int ms) { return ui::Instant{} + ui::millis(ms); }

TEST(TextFieldModel, WordEndsAndStarts) {
  struct Case {
    std::string text;
    size_t from, next_end, prev_start;
  } cases[] = {
      {"hello, world", 3, 5, 0},
      {"hello, world", 5, 12, 0},
      {"hello, world", 12, 12, 7},
      {"foo_bar1 x", 0, 8, 0},
      {"  été  ", 7, 9, 2},
      {"a.b", 1, 3, 0},
      {"", 0, 0, 0},
      {"one two", 4, 7, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next_word_end(c.text, c.from), c.next_end) << c.text << " @" << c.from;
    EXPECT_EQ(prev_word_start(c.text, c.from), c.prev_start) << c.text << " @" << c.from;
  }
}

TEST(TextFieldModel, RunsAndLinesUnderAPoint) {
  struct Case {
    std::string text;
    size_t p;
    ByteRange run, line;
  } cases[] = {
      {"x foo_bar1.y", 4, {2, 10}, {0, 12}},    // inside a word
      {"x foo_bar1.y", 10, {10, 11}, {0, 12}},  // punctuation alone
      {"a   b", 2, {1, 4}, {0, 5}},             // a run of spaces
      {"x foo", 5, {2, 5}, {0, 5}},             // at the end: the run that ends there
      {"ab\ncd\n", 4, {3, 5}, {3, 5}},
      {"ab\n\ncd", 3, {2, 4}, {3, 3}},  // an empty line; the run is the line feeds
      {"", 0, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_at(c.text, c.p), c.run) << c.text << " @" << c.p;
    EXPECT_EQ(line_bounds_at(c.text, c.p), c.line) << c.text << " @" << c.p;
  }
}

TEST(TextFieldModel, Utf16RangesCountPairsAndCombiningMarks) {
  const std::string emoji = "a\U0001F600b";  // bytes 0, 1..5, 5; units 0, 1..3, 3
  const std::string combining = "e\u0301x";  // the accent is one unit in two bytes
  struct Case {
    std::string text;
    Utf16Span units;
    ByteRange bytes;
  } to_bytes[] = {
      {emoji, {2, 3}, {5, 5}},     {emoji, {0, 1}, {0, 1}},     {emoji, {1, 9}, {1, 6}},
      {combining, {1, 2}, {1, 3}}, {combining, {2, 3}, {3, 4}}, {"", {0, 4}, {0, 0}},
  };
  for (const auto& c : to_bytes)
    EXPECT_EQ(utf16_range_to_byte_range(c.text, c.units), c.bytes) << c.text;
  EXPECT_EQ(byte_range_to_utf16(emoji, {1, 5}), (Utf16Span{1, 3}));
  EXPECT_EQ(byte_range_to_utf16(combining, {3, 40}), (Utf16Span{2, 3}));

  // The platform's view of the field: a caret after the emoji is three units in.
  TextFieldState s = caret_at(emoji, 5);
  EXPECT_EQ(selected_utf16_range(s), (Utf16Span{3, 3}));
  const TextForRange past_end = text_for_range(s, {1, 10});
  EXPECT_EQ(past_end.text, "\U0001F600b");
  EXPECT_EQ(past_end.used, (Utf16Span{1, 4}));
}

TEST(TextFieldModel, DeletionsByCharacterWordAndRow) {
  struct Case {
    std::string text;
    ByteRange sel;
    Op op;
    std::string after;
    size_t caret;
  } cases[] = {
      {"a\U0001F600", {5, 5}, backspace, "a", 1},
      {"ab", {0, 0}, backspace, "ab", 0},
      {"ab", {2, 2}, delete_forward, "ab", 2},
      {"\U0001F600b", {0, 0}, delete_forward, "b", 0},
      {"abcd", {1, 3}, backspace, "ad", 1},
      {"foo.bar baz", {11, 11}, delete_word_left, "foo.bar ", 8},
      {"foo.bar", {7, 7}, delete_word_left, "", 0},
      {"one two  ", {9, 9}, delete_word_left, "one ", 4},
      {"one, two", {3, 3}, delete_word_right, "one", 3},
      {"ab\ncd", {5, 5}, delete_to_line_start, "ab\n", 3},
      {"ab\ncd", {3, 3}, delete_to_line_start, "abcd", 2},  // at a row start: one character
  };
  for (const auto& c : cases) {
    TextFieldState s = multi(c.text, c.sel);
    EXPECT_EQ(c.op(s, {}), EditResult::Changed) << c.text;
    EXPECT_EQ(s.text, c.after) << c.text;
    EXPECT_EQ(s.selected_range, (ByteRange{c.caret, c.caret})) << c.text;
  }
}

TEST(TextFieldModel, UndoGroupsRunsOfOneKindWithinASecond) {
  // Each step: characters typed ('<' is Backspace) at a time in ms; then one Undo.
  struct Step {
    std::string keys;
    int ms;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string after_undo;
  } cases[] = {
      {"quick typing is one step", {{"a", 0}, {"b", 400}, {"c", 800}}, ""},
      {"the window slides", {{"a", 0}, {"b", 900}, {"c", 1800}}, ""},
      {"a pause of a second splits", {{"a", 0}, {"b", 100}, {"c", 1100}}, "ab"},
      {"three backspaces are one step",
       {{"abcd", 0}, {"<", 2000}, {"<", 2100}, {"<", 2200}},
       "abcd"},
      {"a change of kind splits", {{"abc", 0}, {"<", 2000}, {"x", 2050}}, "ab"},
  };
  for (const auto& c : cases) {
    TextFieldState s = caret_at("", 0);
    for (const Step& step : c.steps)
      for (char k : step.keys) {
        if (k == '<') {
          backspace(s, {at_ms(step.ms)});
        } else {
          const ByteRange r = s.selected_range;
          replace_range(s, r.start, r.end, std::string(1, k), at_ms(step.ms));
        }
      }
    undo(s, {});
    EXPECT_EQ(s.text, c.after_undo) << c.name;
  }
}

// Undo keeps the edits, not copies of the text: a long text costs its history no more than its
// changes, and every step still comes back exactly.
TEST(TextFieldModel, HistoryOfALongTextHoldsItsEditsOnly) {
  std::string text(1 << 20, 'a');
  for (size_t i = 80; i < text.size(); i += 81) text[i] = '\n';
  TextFieldState s = caret_at(text, 5000);
  for (int i = 0; i < 300; ++i) {
    if (i % 2 == 0)
      replace_range(s, 5000, 5000, "x", at_ms(i * 2000));
    else
      backspace(s, {at_ms(i * 2000)});
  }
  s.selected_range = {100, 200};
  replace_range(s, 100, 200, "new", at_ms(700000));
  auto bytes = [](const std::vector<EditStep>& steps) {
    size_t n = 0;
    for (const EditStep& step : steps)
      for (const TextEdit& e : step.edits) n += e.removed.size() + e.inserted.size();
    return n;
  };
  EXPECT_EQ(s.history.undo_stack.size(), 200u);
  EXPECT_LT(bytes(s.history.undo_stack), 1000u);
  // Two hundred steps are kept: the oldest hundred and one edits stay, one "x" more than typed.
  while (undo(s, {}) == EditResult::Changed) {}
  EXPECT_EQ(s.text.substr(0, 300), text.substr(0, 300));
  EXPECT_EQ(s.text.size(), text.size() + 1);
  EXPECT_LT(bytes(s.history.redo_stack), 1000u);
  while (redo(s, {}) == EditResult::Changed) {}
  EXPECT_EQ(s.text.substr(100, 3), "new");
  EXPECT_EQ(s.text.size(), text.size() - 97);
}

// A run of one kind is one step, however its keys went: typing on, deleting back and forth.
TEST(TextFieldModel, UndoOfARunRestoresTextAndSelectionExactly) {
  TextFieldState s = caret_at("hello world", 5);
  replace_range(s, 5, 5, ",", at_ms(0));
  replace_range(s, 6, 6, "!", at_ms(100));
  replace_range(s, 7, 7, "?", at_ms(200));
  EXPECT_EQ(s.text, "hello,!? world");
  s.selected_range = {12, 12};
  backspace(s, {at_ms(3000)});
  backspace(s, {at_ms(3100)});
  delete_forward(s, {at_ms(3200)});
  EXPECT_EQ(s.text, "hello,!? wd");
  EXPECT_EQ(undo(s, {}), EditResult::Changed);
  EXPECT_EQ(s.text, "hello,!? world");
  EXPECT_EQ(s.selected_range, (ByteRange{12, 12}));
  EXPECT_EQ(undo(s, {}), EditResult::Changed);
  EXPECT_EQ(s.text, "hello world");
  EXPECT_EQ(s.selected_range, (ByteRange{5, 5}));
  // Redo brings back the selection each undo left.
  EXPECT_EQ(redo(s, {}), EditResult::Changed);
  EXPECT_EQ(s.text, "hello,!? world");
  EXPECT_EQ(s.selected_range, (ByteRange{12, 12}));
  EXPECT_EQ(redo(s, {}), EditResult::Changed);
  EXPECT_EQ(s.text, "hello,!? wd");
  EXPECT_EQ(s.selected_range, (ByteRange{10, 10}));
}

TEST(TextFieldModel, LongLinesAreLaidOutInPieces) {
  struct Case {
    std::string text;
    std::vector<FieldPiece> pieces;
  };
  std::string spaced(3000, 'x');
  spaced[1500] = ' ';
  std::string euros;
  for (int i = 0; i < 1000; ++i) euros += "\xe2\x82\xac";
  const Case cases[] = {
      {"", {{0, 0, false}}},
      {"a\nb", {{0, 1, false}, {2, 1, false}}},
      {std::string(5000, 'y'), {{0, 2048, true}, {2048, 2048, true}, {4096, 904, false}}},
      {spaced, {{0, 1501, true}, {1501, 1499, false}}},
      {euros, {{0, 2046, true}, {2046, 954, false}}},
      {"a\n" + std::string(2049, 'z') + "\n",
       {{0, 1, false}, {2, 2048, true}, {2050, 1, false}, {2052, 0, false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(field_pieces(c.text), c.pieces) << c.text.size();

  // The rows of one long line run on across its pieces: 40 characters a row in 200 px.
  TextFieldState s = caret_at(std::string(5000, 'y'), 5000);
  lay_out(s, 200);
  ASSERT_EQ(s.layout.line_layouts.size(), 3u);
  EXPECT_EQ(position_of_offset(s, 5000), (ui::Point{ui::px(24 * 5), ui::px(126 * 20)}));
  EXPECT_EQ(move_home(s, {}), EditResult::Repaint);
  EXPECT_EQ(s.head(), 4096u + 22 * 40);
  collapse_at(s, 2040);
  move_down(s, {});
  EXPECT_EQ(s.head(), 2048u);
  EXPECT_EQ(offset_at_position(s, ui::Point{ui::px(100 + 50), ui::px(50 + 52 * 20 + 5)}),
            std::optional<size_t>(2048 + 10));
}

TEST(TextFieldModel, HistoryRecordsRealEditsOnlyAndKeepsTwoHundred) {
  TextFieldState s = caret_at("", 0);
  // Typing over a selection is never merged with what follows.
  replace_range(s, 0, 0, "abc", at_ms(0));
  s.selected_range = {0, 3};
  replace_range(s, 0, 3, "x", at_ms(10));
  replace_range(s, 1, 1, "y", at_ms(20));
  EXPECT_EQ(s.history.undo_stack.size(), 3u);

  // An edit that changes nothing records nothing: redo survives a Backspace at the start.
  undo(s, {});
  ASSERT_EQ(s.history.redo_stack.size(), 1u);
  s.selected_range = {0, 0};
  EXPECT_EQ(backspace(s, {at_ms(5000)}), EditResult::Changed);
  EXPECT_EQ(s.history.redo_stack.size(), 1u);
  EXPECT_EQ(s.history.undo_stack.size(), 2u);
  EXPECT_EQ(redo(s, {}), EditResult::Changed);
  EXPECT_EQ(s.text, "xy");

  // Any recorded edit, even a merged one, empties redo.
  replace_range(s, 2, 2, "z", at_ms(6000));
  replace_range(s, 3, 3, "w", at_ms(6100));
  undo(s, {});
  replace_range(s, 2, 2, "q", at_ms(6200));
  EXPECT_TRUE(s.history.redo_stack.empty());

  TextFieldState t = caret_at("", 0);
  for (int i = 0; i < 201; ++i) replace_range(t, 0, 0, "\n", at_ms(i));
  EXPECT_EQ(t.history.undo_stack.size(), 200u);
  while (undo(t, {}) == EditResult::Changed) {}
  EXPECT_EQ(t.text, "\n");  // the state before the first edit is gone
  EXPECT_EQ(undo(t, {}), EditResult::Nothing);

  set_field_text(t, "fresh");
  EXPECT_EQ(undo(t, {}), EditResult::Nothing);
  EXPECT_EQ(t.selected_range, (ByteRange{5, 5}));
}

TEST(TextFieldModel, MovesAndSelectionsByCharacterWordAndDocument) {
  struct Case {
    const char* name;
    std::string text;
    ByteRange sel;
    bool reversed;
    Op op;
    ByteRange after;
    bool after_reversed;
  } cases[] = {
      {"left collapses at the start", "abcd", {1, 3}, false, move_left, {1, 1}, false},
      {"left stops at 0", "abcd", {0, 0}, false, move_left, {0, 0}, false},
      {"left steps over an emoji", "a\U0001F600", {5, 5}, false, move_left, {1, 1}, false},
      {"right collapses at the end", "abcd", {1, 3}, true, move_right, {3, 3}, false},
      {"select left from the head", "abcd", {1, 3}, false, select_left, {1, 2}, false},
      {"select left past the anchor", "abcd", {1, 2}, false, select_left, {1, 1}, false},
      {"select left reverses", "abcd", {2, 2}, false, select_left, {1, 2}, true},
      {"word left starts at the selection's start",
       "one two",
       {4, 7},
       false,
       move_word_left,
       {0, 0},
       false},
      {"word right ends at the next word",
       "hello, world",
       {3, 3},
       false,
       move_word_right,
       {5, 5},
       false},
      {"select to the start from 0", "abc", {0, 0}, false, select_doc_start, {0, 0}, false},
      {"select to the start from 5", "abcdef", {5, 5}, false, select_doc_start, {0, 5}, true},
      {"select to the end keeps forward", "abcdef", {2, 4}, true, select_doc_end, {4, 6}, false},
      {"select all", "abc", {1, 1}, false, select_all, {0, 3}, false},
      {"home before layout is the logical line", "ab\ncd", {4, 4}, false, move_home, {3, 3}, false},
      {"end before layout", "ab\ncd", {1, 1}, false, move_end, {2, 2}, false},
  };
  for (const auto& c : cases) {
    TextFieldState s = multi(c.text, c.sel, c.reversed);
    s.preferred_x = 33;
    EXPECT_EQ(c.op(s, {}), EditResult::Repaint) << c.name;
    EXPECT_EQ(s.selected_range, c.after) << c.name;
    EXPECT_EQ(s.selection_reversed, c.after_reversed) << c.name;
    EXPECT_FALSE(s.preferred_x) << c.name;
  }
}

TEST(TextFieldModel, VerticalMovesKeepTheirColumnAcrossShortRows) {
  TextFieldState s = caret_at("0123456789\nab\n0123456789", 8);
  lay_out(s, 200);
  move_down(s, {});
  EXPECT_EQ(s.selected_range, (ByteRange{13, 13}));  // the end of "ab"
  move_down(s, {});
  EXPECT_EQ(s.selected_range, (ByteRange{22, 22}));  // column 8 again
  move_down(s, {});
  EXPECT_EQ(s.selected_range, (ByteRange{24, 24}));  // the last row goes to the end

  // A horizontal move forgets the column.
  collapse_at(s, 8);
  move_down(s, {});
  move_left(s, {});
  move_down(s, {});
  EXPECT_EQ(s.selected_range, (ByteRange{15, 15}));
  select_up(s, {});
  select_up(s, {});
  EXPECT_EQ(s.selected_range, (ByteRange{1, 15}));
  EXPECT_TRUE(s.selection_reversed);
  move_up(s, {});
  move_up(s, {});
  EXPECT_EQ(s.selected_range, (ByteRange{0, 0}));  // from the first row: the start

  TextFieldState line = single_line_field_state("abc");
  collapse_at(line, 1);
  move_up(line, {});
  EXPECT_EQ(line.selected_range, (ByteRange{0, 0}));
  move_down(line, {});
  EXPECT_EQ(line.selected_range, (ByteRange{3, 3}));
}

TEST(TextFieldModel, HomeAndEndFollowWrappedRows) {
  // 40 px: eight characters a row; "aaaa bbbb cccc" wraps after each space.
  TextFieldState s = caret_at("aaaa bbbb cccc", 7);
  lay_out(s, 40);
  ASSERT_EQ(s.layout.line_layouts.front().layout->lines().size(), 3u);
  EXPECT_EQ(visual_row_start(s, 7), 5u);
  EXPECT_EQ(visual_row_end(s, 7), 9u);
  delete_to_line_start(s, {});
  EXPECT_EQ(s.text, "aaaa bb cccc");

  TextFieldState line = single_line_field_state("one two");
  EXPECT_EQ(visual_row_start(line, 5), 0u);
  EXPECT_EQ(visual_row_end(line, 2), 7u);
}

TEST(TextFieldModel, HitTestsAndThePlatformsPointQueries) {
  TextFieldState s = caret_at("ab\ncdef", 0);
  EXPECT_EQ(offset_at_position(s, {ui::px(110), ui::px(60)}), std::nullopt);  // no paint yet
  lay_out(s, 200);
  // Bounds start at (100, 50); the second row at y 70.
  EXPECT_EQ(offset_at_position(s, {ui::px(111), ui::px(75)}), 5u);
  EXPECT_EQ(offset_at_position(s, {ui::px(500), ui::px(75)}), 7u);
  EXPECT_EQ(offset_at_position(s, {ui::px(101), ui::px(0)}), 0u);  // above: the first line
  EXPECT_EQ(index_for_point(s, {ui::px(101), ui::px(75)}), 3u);
  EXPECT_EQ(index_for_point(s, {ui::px(90), ui::px(55)}), std::nullopt);  // outside
  auto b = bounds_for_range(s, {4, 6}, {{ui::px(100), ui::px(50)}, {}});
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, (ui::Bounds{{ui::px(105), ui::px(70)}, {ui::px(10), ui::px(20)}}));

  // A masked field is measured on its bullets: a click on the second bullet lands after the
  // first or the second character.
  TextFieldState m = single_line_field_state("wxyz");
  m.masked = true;
  lay_out(m, 200);
  const auto hit = offset_at_position(m, {ui::px(107), ui::px(55)});
  ASSERT_TRUE(hit);
  EXPECT_TRUE(*hit == 1 || *hit == 2);
  EXPECT_EQ(display_offset(m, 3), 9u);

  TextFieldState empty = caret_at("", 0);
  EXPECT_EQ(offset_at_position(empty, {}), 0u);
}

TEST(TextFieldModel, CompositionIsOneUndoStepAndCommitsThroughReplace) {
  TextFieldState s = caret_at("ab", 2);
  replace_and_mark_text(s, std::nullopt, "n", std::nullopt, at_ms(0));
  replace_and_mark_text(s, std::nullopt, "ni", std::nullopt, at_ms(10));
  EXPECT_EQ(s.text, "abni");
  EXPECT_EQ(s.marked_range, (ByteRange{2, 4}));
  replace_and_mark_text(s, std::nullopt, "你好", Utf16Span{1, 2}, at_ms(20));
  EXPECT_EQ(s.selected_range, (ByteRange{5, 8}));  // the second character, bytes within
  EXPECT_EQ(marked_utf16_range(s), (Utf16Span{2, 4}));
  replace_text_in_range(s, std::nullopt, "你好", at_ms(30));
  EXPECT_EQ(s.text, "ab你好");
  EXPECT_FALSE(s.marked_range);
  undo(s, {});
  undo(s, {});
  EXPECT_EQ(s.text, "ab");

  // Unmarking keeps text and selection.
  replace_and_mark_text(s, std::nullopt, "x", std::nullopt, at_ms(40));
  unmark_text(s);
  EXPECT_EQ(s.text, "abx");
  EXPECT_EQ(s.selected_range, (ByteRange{3, 3}));

  // A range given backwards is taken the right way round.
  replace_text_in_range(s, Utf16Span{3, 1}, "-", at_ms(50));
  EXPECT_EQ(s.text, "a-");
}

TEST(TextFieldModel, PasteNormalisesLineBreaksAndCopyRefusesMaskedText) {
  std::optional<ui::ClipboardItem> clip = ui::ClipboardItem{"a\r\nb\rc", {}};
  FieldEnv env{{}, [&](ui::ClipboardItem i) { clip = std::move(i); }};
  TextFieldState m = caret_at("", 0);
  EXPECT_EQ(paste(m, env), EditResult::ReadClipboard);
  EXPECT_EQ(paste_clipboard_item(m, env, clip), EditResult::Changed);
  EXPECT_EQ(m.text, "a\nb\nc");
  TextFieldState one = single_line_field_state("");
  paste_clipboard_item(one, env, clip);
  EXPECT_EQ(one.text, "a  b c");

  one.masked = true;
  select_all(one, env);
  EXPECT_EQ(copy(one, env), EditResult::Propagate);
  EXPECT_EQ(cut(one, env), EditResult::Propagate);
  EXPECT_EQ(one.text, "a  b c");
  EXPECT_EQ(clip->text, "a\r\nb\rc");

  // Nor does it answer the platform's range queries with the secret or keep it for undo.
  TextFieldState key = single_line_field_state("");
  key.masked = true;
  insert_field_text(key, "sk-1", env);
  EXPECT_EQ(text_for_range(key, {1, 3}).text, "\u2022\u2022");
  EXPECT_EQ(undo(key, env), EditResult::Nothing);
  EXPECT_EQ(key.text, "sk-1");
  EXPECT_TRUE(key.history.undo_stack.empty());

  clip = ui::ClipboardItem{std::nullopt, ui::ClipboardImage{"png", {}}};
  EXPECT_EQ(paste_clipboard_item(m, env, clip), EditResult::Nothing);
  EXPECT_EQ(m.text, "a\nb\nc");
  EXPECT_EQ(newline(one, env), EditResult::Propagate);
  EXPECT_EQ(cancel(m, env), EditResult::Propagate);
  EXPECT_EQ(cancel(one, env), EditResult::Cancelled);
}

}  // namespace
