// The terminal's screen model: what a program's output does to the cells (text, wrapping,
// cursor moves, erasing, scroll regions, wide and combined characters, character sets, both
// screens), its scrollback and resizes, and output that is hostile or broken: whatever arrives,
// the screen stays within its size and still answers.
#include "app/src/terminal/terminal_screen.h"
#include "app/src/terminal/terminal_screen_state.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using app::CellPos;
using app::TerminalScreen;

// The screen's rows (not the scrollback) joined by '|', trailing empty rows dropped.
std::string screen_rows(const TerminalScreen& s) {
  // text_rows() gives the scrollback first and the screen after it, so cutting the first
  // scrollback_rows() entries leaves the screen alone.
  std::vector<std::string> rows = s.text_rows();
  rows.erase(rows.begin(), rows.begin() + static_cast<long>(s.scrollback_rows()));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  // Empty rows between others stay as nothing between two bars: "1||2" is a screen whose second
  // row is blank, and a leading bar means the top row is empty.
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "|" : "") + rows[i];
  return out;
}

// One screen of the given size, fed `input` in a single call. The cursor is a row and a column
// counted from zero, while the sequences in the input count from one: after "\x1b[1;3H" it is {0,
// 2}.
struct Case {
  const char* name;
  int rows, columns;
  std::string input;
  std::string shown;
  CellPos cursor;
};

// Each case names the rule it holds. The sequences are the usual xterm ones, and the expected
// screen and cursor are checked together, since a wrong wrap or scroll may show in just one of
// them.
TEST(TerminalScreenOutput, ProgramsOutputLandsWhereAnXtermPutsIt) {
  // A hex escape in C++ swallows every hex digit after it, so literals are split where text such
  // as "b", "7" or "8" follows one. The scroll region case, traced: rows 2 to 3 scroll, x
  // overwrites the 3, the line feed at the region's bottom drops the 2 and lifts x, and Y lands in
  // column 1 of the blank row, as a line feed alone keeps the column. Rows 1 and 4 never move.
  const Case cases[] = {
      {"lines", 4, 10, "ab\r\ncd", "ab|cd", {1, 2}},
      {"a full row wraps on the next character", 3, 10, "abcdefghijk", "abcdefghij|k", {1, 1}},
      {"a full row waits for that character", 3, 10, "abcdefghij", "abcdefghij", {0, 9}},
      {"CR after a full row stays on it", 3, 10, "abcdefghij\rX", "Xbcdefghij", {0, 1}},
      {"no wrapping once autowrap is off", 3, 5, "\x1b[?7labcdefg", "abcdg", {0, 4}},
      {"cursor position and erase to the end", 3, 10, "abcdef\x1b[1;3H\x1b[K", "ab", {0, 2}},
      {"erase to the start", 3, 10, "abcdef\x1b[1;3H\x1b[1K", "   def", {0, 2}},
      {"erase below", 3, 5, "aaaaa\r\nbbbbb\r\nccccc\x1b[2;3H\x1b[J", "aaaaa|bb", {1, 2}},
      {"erase above", 3, 5, "aaaaa\r\nbbbbb\r\nccccc\x1b[2;3H\x1b[1J", "|   bb|ccccc", {1, 2}},
      {"a scroll region scrolls alone",
       4,
       5,
       "1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[3;1Hx\nY",
       "1|x| Y|4",
       {2, 2}},
      {"insert and delete lines in the region",
       4,
       5,
       "1\r\n2\r\n3\r\n4\x1b[2;4r\x1b[2;1H\x1b[L\x1b[4;1H\x1b[M",
       "1||2",
       {3, 0}},
      {"insert and delete characters",
       2,
       8,
       "abcdef\x1b[1;2H\x1b[2@\x1b[1;6H\x1b[P",
       "a  bcef",
       {0, 5}},
      {"erase characters", 2, 8, "abcdef\x1b[1;2H\x1b[3X", "a   ef", {0, 1}},
      {"repeat the last character", 2, 8, "ab\x1b[3b", "abbbb", {0, 5}},
      {"tab stops every eight", 2, 20, "a\tb\x1b[3g\r\tc", "a       b          c", {0, 19}},
      {"a wide character takes two cells", 2, 6, "\xe4\xb8\xadx", "\xe4\xb8\xadx", {0, 3}},
      {"a wide character that does not fit wraps",
       2,
       4,
       "abc\xe4\xb8\xad",
       "abc|\xe4\xb8\xad",
       {1, 2}},
      {"overwriting half a wide character blanks the other",
       2,
       6,
       "\xe4\xb8\xad\xe4\xb8\xad\x1b[1;2Hx",
       " x\xe4\xb8\xad",
       {0, 2}},
      {"a combining mark joins the character before", 2, 6, "e\xcc\x81x", "e\xcc\x81x", {0, 2}},
      {"line drawing set",
       2,
       6,
       "\x1b(0lqk\x1b(Bq",
       "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90q",
       {0, 4}},
      {"broken UTF-8 shows as the replacement character",
       2,
       6,
       "a\xff\xe4\xb8"
       "b",
       "a\xef\xbf\xbd\xef\xbf\xbd"
       "b",
       {0, 4}},
      {"titles and device strings are dropped",
       2,
       8,
       "\x1b]0;title\x07o\x1b]2;t\x1b\\k\x1bPq#0;1\x1b\\!",
       "ok!",
       {0, 3}},
      {"origin mode counts rows from the region",
       5,
       5,
       "\x1b[2;4r\x1b[?6h\x1b[1;1Hx\x1b[9;1Hy",
       "|x||y",
       {3, 1}},
      {"save and restore the cursor",
       3,
       6,
       "ab\x1b"
       "7\r\ncd\x1b"
       "8X",
       "abX|cd",
       {0, 3}},
      {"the alternate screen leaves the normal one as it was",
       3,
       6,
       "keep\x1b[?1049h\x1b[Hfull\x1b[?1049lX",
       "keepX",
       {0, 5}},
      {"a reverse index at the top scrolls down", 3, 4, "a\r\nb\x1b[H\x1bMc", "c|a|b", {0, 1}},
      {"controls inside a sequence act at once", 3, 6, "ab\x1b[\r1Cx", "ax", {0, 2}},
      {"a cancelled sequence prints nothing",
       3,
       6,
       "a\x1b[12\x18"
       "b",
       "ab",
       {0, 2}},
  };
  for (const Case& c : cases) {
    // Every case starts on a fresh screen, so no mode, pen or region leaks from one into the next.
    TerminalScreen screen(c.rows, c.columns, 10);
    screen.feed(c.input);
    // The case's name goes into the message because a failure in the loop has the same line number
    // for all of them.
    EXPECT_EQ(screen_rows(screen), c.shown) << c.name;
    EXPECT_EQ(screen.cursor(), c.cursor) << c.name;
  }
}

// A cell's pen in a few words: its colours and the attributes a case looks at.
std::string look(const app::TerminalCell& c) {
  // An indexed colour prints as its bare number and a true colour as two hex digits for each
  // component, so red 1, green 2, blue 3 is "#010203".
  auto color = [](const app::CellColor& v) {
    switch (v.kind) {
      case app::CellColor::Kind::Default: return std::string("default");
      case app::CellColor::Kind::Index: return std::to_string(v.index);
      case app::CellColor::Kind::Rgb:
        return fmt::format("#{:02x}{:02x}{:02x}", v.red, v.green, v.blue);
    }
    // Reached just for a kind outside the three above; without it such a value would run off the
    // end of the lambda.
    return std::string();
  };
  // Indexed by the enum's own value, so the names must stay in the order of app::Underline; the
  // empty first entry stands for None.
  constexpr const char* kUnderlines[] = {"", "single", "double", "curly", "dotted", "dashed"};
  std::string out = "fg=" + color(c.fg) + " bg=" + color(c.bg);
  // Attributes are added in this fixed order and the result is compared as a whole string, so an
  // expected look must list them in the same order, and an attribute that should not be there
  // fails the case too.
  if (c.bold) out += " bold";
  if (c.conceal) out += " conceal";
  if (c.strike) out += " strike";
  if (c.overline) out += " overline";
  if (c.underline != app::Underline::None)
    out += std::string(" underline=") + kUnderlines[static_cast<int>(c.underline)];
  return out;
}

// Minimal bytes at 10 columns on which two reference terminals (and the standard, where it
// speaks) agree: what they leave on the screen, where the cursor ends, what the program is
// answered and how the cell at `at` is drawn. A case may give the screen another size halfway.
struct Agreed {
  // Fields after the cursor have defaults, so a case names only what it needs. Bytes go in first,
  // then the resize if there is one, then `then`, and the checks look at the end state alone.
  const char* name;
  std::string bytes;
  std::string shown;
  CellPos cursor;
  // Zero keeps the ten columns the screen began with.
  int resized = 0;       // the columns the screen takes after `bytes`, before `then`
  // Zero keeps the six rows; a case may change one dimension and leave the other.
  int resized_rows = 0;  // and the rows
  std::string then = "";
  // Compared in every case, so leaving it empty states that the program gets no answer at all.
  std::string answers = "";
  // Left empty, the cell is not looked at.
  std::string look = "";
  CellPos at = {0, 0};
};

TEST(TerminalScreenOutput, WhereTheReferenceTerminalsAgree) {
  // The look of a cell with default colours and no attributes; cases append to it what they expect
  // on top.
  const std::string plain = "fg=default bg=default";
  // Several cases turn on the waiting wrap: ten characters fill the row, the cursor stays on
  // column 9, and just the next character moves down. With "\x1b[K" between them the erase takes
  // the j under the cursor, the wrap survives, and X starts the second row: "abcdefghi|X". In the
  // device attributes case three queries get two answers, as the one with parameter 1 is not
  // answered.
  const Agreed cases[] = {
      {.name = "a tab at the last column leaves its wrap waiting",
       .bytes = "abcdefghij\tX",
       .shown = "abcdefghij|X",
       .cursor = {1, 1}},
      {.name = "a wider screen goes on along the row the wrap waited at",
       .bytes = "abcdefghij",
       .shown = "abcdefghijX",
       .cursor = {0, 11},
       .resized = 12,
       .then = "X"},
      {.name = "a narrower screen writes over its last column",
       .bytes = "abcdefghij",
       .shown = "abcdefgX",
       .cursor = {0, 7},
       .resized = 8,
       .then = "X"},
      {.name = "a taller screen keeps the wrap waiting",
       .bytes = "abcdefghij",
       .shown = "abcdefghij|X",
       .cursor = {1, 1},
       .resized_rows = 8,
       .then = "X"},
      {.name = "erasing to the start of the row leaves the wrap waiting",
       .bytes = "abcdefghij\x1b[1KX",
       .shown = "|X",
       .cursor = {1, 1}},
      {.name = "erasing the row leaves the wrap waiting",
       .bytes = "abcdefghij\x1b[2KX",
       .shown = "|X",
       .cursor = {1, 1}},
      {.name = "erasing the screen leaves the wrap waiting",
       .bytes = "abcdefghij\x1b[2JX",
       .shown = "|X",
       .cursor = {1, 1}},
      {.name = "restoring the cursor leaves autowrap as it was",
       .bytes = "\x1b"
                "7\x1b[?7l\x1b"
                "8abcdefghijXY",
       .shown = "abcdefghiY",
       .cursor = {0, 9}},
      {.name = "leaving the alternate screen twice restores the cursor twice",
       .bytes = "\x1b[3;4H\x1b[?1049h\x1b[?1049l\x1b[6;1Hx\x1b[?1049ly",
       .shown = "||   y|||x",
       .cursor = {2, 4}},
      {.name = "an indexed colour without its index sets none",
       .bytes = "\x1b[38;5mA",
       .shown = "A",
       .cursor = {0, 1},
       .look = plain},
      {.name = "a true colour short of a component sets none",
       .bytes = "\x1b[38;2;1;2mA\x1b[48;2;1;2;3mB",
       .shown = "AB",
       .cursor = {0, 2},
       .look = plain},
      {.name = "a true colour with its three components is set",
       .bytes = "\x1b[38;2;1;2mA\x1b[48;2;1;2;3mB",
       .shown = "AB",
       .cursor = {0, 2},
       .look = "fg=default bg=#010203",
       .at = {0, 1}},
      {.name = "conjoining Hangul jamo make one two-cell syllable",
       .bytes = "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8x",
       .shown = "\xea\xb0\x81x",
       .cursor = {0, 3}},
      {.name = "concealed, struck through and overlined",
       .bytes = "\x1b[8;9;53mA",
       .shown = "A",
       .cursor = {0, 1},
       .look = plain + " conceal strike overline"},
      {.name = "a curly underline",
       .bytes = "\x1b[4:3mA",
       .shown = "A",
       .cursor = {0, 1},
       .look = plain + " underline=curly"},
      {.name = "a double underline",
       .bytes = "\x1b[21mA",
       .shown = "A",
       .cursor = {0, 1},
       .look = plain + " underline=double"},
      {.name = "each attribute has its end",
       .bytes = "\x1b[8;9;53;4:3m\x1b[28;29;55;24mA",
       .shown = "A",
       .cursor = {0, 1},
       .look = plain},
      {.name = "secondary device attributes are answered",
       .bytes = "\x1b[>c\x1b[>0c\x1b[>1c",
       .shown = "",
       .cursor = {0, 0},
       .answers = "\x1b[>1;10;0c\x1b[>1;10;0c"},
      // Where the pane follows the standard against one reference, it stays so.
      {.name = "a soft reset clears the pen",
       .bytes = "\x1b[1;31m\x1b[!pA",
       .shown = "A",
       .cursor = {0, 1},
       .look = plain},
      {.name = "erasing to the end of the row takes the cell a wrap waits at, and the wrap stays",
       .bytes = "abcdefghij\x1b[KX",
       .shown = "abcdefghi|X",
       .cursor = {1, 1}},
      {.name = "erasing characters takes the cell a wrap waits at, and the wrap stays",
       .bytes = "abcdefghij\x1b[XX",
       .shown = "abcdefghi|X",
       .cursor = {1, 1}},
      {.name = "inserting a line homes the cursor",
       .bytes = "abc\x1b[L",
       .shown = "|abc",
       .cursor = {0, 0}},
  };
  for (const Agreed& c : cases) {
    TerminalScreen screen(6, 10, 10);
    screen.feed(c.bytes);
    // set_size takes both dimensions, so the one a case leaves at zero is passed as the starting 6
    // or 10.
    if (c.resized != 0 || c.resized_rows != 0)
      screen.set_size(c.resized_rows != 0 ? c.resized_rows : 6, c.resized != 0 ? c.resized : 10);
    // Feeding an empty string is harmless here, so cases without a second part need no branch.
    screen.feed(c.then);
    EXPECT_EQ(screen_rows(screen), c.shown) << c.name;
    EXPECT_EQ(screen.cursor(), c.cursor) << c.name;
    EXPECT_EQ(screen.take_answers(), c.answers) << c.name;
    // cell() counts rows from the top of the view; nothing has scrolled back here, so `at` is a
    // place on the screen itself.
    if (!c.look.empty()) { EXPECT_EQ(look(screen.cell(c.at.row, c.at.column)), c.look) << c.name; }
  }
}

// One screen is carried through the whole test, so each step starts from the modes and pen the one
// before left.
TEST(TerminalScreenOutput, TheModesTheKeysAndThePaneRead) {
  TerminalScreen screen(4, 20, 10);
  // Mode 25 means a visible cursor, so its reset hides it, while the other two are turned on by
  // being set.
  screen.feed("\x1b[?1h\x1b[?2004h\x1b[?25l");
  EXPECT_TRUE(screen.application_cursor());
  EXPECT_TRUE(screen.bracketed_paste());
  EXPECT_TRUE(screen.cursor_hidden());
  // Two modes in one sequence: both must be reset, not just the first.
  screen.feed("\x1b[?1;2004l\x1b[?25h");
  EXPECT_FALSE(screen.application_cursor());
  EXPECT_FALSE(screen.bracketed_paste());
  EXPECT_FALSE(screen.cursor_hidden());

  // Colours in both forms, and attributes set and cleared.
  screen.feed("\x1b[1;3;4;7;38:2::10:20:30;48;5;200mA\x1b[22;23;24;27;39;49;2mB\x1b[0;95;104mC");
  // Copies, taken before the erase further down blanks this row.
  const app::TerminalCell a = screen.cell(0, 0), b = screen.cell(0, 1), c = screen.cell(0, 2);
  EXPECT_TRUE(a.bold && a.italic && a.inverse);
  EXPECT_EQ(a.underline, app::Underline::Single);
  // The colon form has an empty field after the 2, for a colour space; it must be skipped, or red
  // would be read from it and the components would shift by one.
  EXPECT_EQ(a.fg, (app::CellColor{app::CellColor::Kind::Rgb, 0, 10, 20, 30}));
  EXPECT_EQ(a.bg, (app::CellColor{app::CellColor::Kind::Index, 200}));
  // 22 ends bold and dim alike, and the 2 at the end of the same sequence turns dim on again:
  // parameters act from left to right.
  EXPECT_TRUE(b.dim);
  EXPECT_FALSE(b.bold || b.italic || b.inverse);
  EXPECT_EQ(b.underline, app::Underline::None);
  EXPECT_EQ(b.fg, app::CellColor{});
  // 90 to 97 are the bright foregrounds, indices 8 to 15: 95 - 90 + 8 = 13. The background's 104
  // gives 104 - 100 + 8 = 12 the same way.
  EXPECT_EQ(c.fg, (app::CellColor{app::CellColor::Kind::Index, 13}));
  EXPECT_EQ(c.bg, (app::CellColor{app::CellColor::Kind::Index, 12}));
  // An erase takes the pen's background.
  screen.feed("\x1b[42m\x1b[2K");
  // Column 5 was never written, so its colour can come only from the erase.
  EXPECT_EQ(screen.cell(0, 5).bg, (app::CellColor{app::CellColor::Kind::Index, 2}));
  EXPECT_EQ(screen.cell(0, 5).text, "");
}

// Each of these once ended or froze the application; after each the screen still draws and
// answers, and its cursor is on it.
TEST(TerminalScreenHostile, OutputThatBrokeTheOldParserLeavesAWorkingScreen) {
  // Several inputs stop in the middle of a sequence or a string, so the screen is left in whatever
  // parser state they lead to. Lengths run from a few bytes to 100,000 characters of title.
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"twenty empty parameters", "\x1b[;;;;;;;;;;;;;;;;;;;;"},
      {"parameters past any bound", "\x1b[" + std::string(5000, ';') + "m\x1b[" +
                                        std::string(3000, '9') + ";1;" + std::string(40, '7') +
                                        "H"},
      {"colon separators", "\x1b[38:2:1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21m" +
                               std::string("\x1b[::::::::::::::::::::::::::::::::::::::::4m")},
      {"a repeat before any character", "\x1b[b"},
      {"a huge repeat before any character", "\x1b[65535b\x1b[99999999b"},
      {"huge counts",
       "\x1b[65535@\x1b[65535P\x1b[65535L\x1b[65535M\x1b[65535S\x1b[65535T"
       "\x1b[65535X\x1b[65535;65535H\x1b[65535I\x1b[65535Z"},
      {"an unterminated title", "\x1b]0;" + std::string(100000, 'x')},
      {"a region larger than the screen", "\x1b[2;9999r\n\n\n\x1b[0;0r\x1b[5;2r\n"},
      {"intermediates without end",
       "\x1b[ ! \" # $ % & ' ( ) * + , - . /p\x1b" + std::string(50, '(')},
  };
  for (const auto& c : cases) {
    TerminalScreen screen(24, 80, 100);
    screen.feed(c.input);
    // Undoes what the input may have left: pen, origin mode, scroll region, cursor and contents,
    // in that order. Its first escape also has to get the parser out of an unfinished sequence or
    // title. Origin mode and the region must go before the cursor is homed, or home could be a row
    // inside the region.
    screen.feed("\x1b[0m\x1b[?6l\x1b[r\x1b[H\x1b[2Jok\x1b[6n");
    EXPECT_EQ(screen.cell(0, 0).text + screen.cell(0, 1).text, "ok") << c.name;
    // Answers count from one: after "ok" the cursor is on row 1, column 3. The exact match also
    // shows that the input itself queued no answer.
    EXPECT_EQ(screen.take_answers(), "\x1b[1;3R") << c.name;
  }
}

// The region starts at row 4 and, its bottom left out, runs to the last row, so at two rows the
// whole of it lies below the screen.
TEST(TerminalScreenHostile, AScrollRegionOnAScreenMadeSmallScrollsInsideIt) {
  TerminalScreen screen(24, 80, 100);
  screen.feed("\x1b[4r\x1b[24;1H");
  screen.set_size(2, 10);
  screen.feed("\n\nab\n");
  // The last of the two rows: line feeds there scroll and never take the cursor further down.
  EXPECT_EQ(screen.cursor().row, 1);
  // The cursor left below a smaller screen comes onto it: what follows is drawn.
  TerminalScreen low(24, 80, 100);
  // Row 19 and column 69 from zero, both outside the three by ten screen that follows.
  low.feed("\x1b[20;70H");
  low.set_size(3, 10);
  EXPECT_LT(low.cursor().row, 3);
  EXPECT_LT(low.cursor().column, 10);
  // The carriage return makes the four letters start at column 0, so they fit the ten columns and
  // cannot be split by a wrap.
  low.feed("\rseen");
  EXPECT_NE(screen_rows(low).find("seen"), std::string::npos) << screen_rows(low);
}

// One pair of answers is 6 + 7 = 13 bytes, so 20,000 pairs would come to 260,000 bytes if nothing
// held them back.
TEST(TerminalScreenHostile, AnswersToQueriesNobodyReadsAreBounded) {
  TerminalScreen screen(24, 80, 100);
  std::string queries;
  for (int i = 0; i < 20000; ++i) queries += "\x1b[6n\x1b[c";
  screen.feed(queries);
  const std::string answers = screen.take_answers();
  EXPECT_LE(answers.size(), app::kTerminalAnswerLimit);
  // Guards the other side of the bound: a screen that dropped everything once full would pass the
  // check above.
  EXPECT_GT(answers.size(), app::kTerminalAnswerLimit / 2);
  EXPECT_EQ(answers.substr(0, 13), "\x1b[1;1R\x1b[?1;2c") << "whole answers, in order";
  // Taking the answers empties the queue, so none is sent to the program twice.
  EXPECT_EQ(screen.take_answers(), "");
}

TEST(TerminalScreenResize, LinesStayWholeAfterTheAlternateScreenAtAnySizeMeanwhile) {
  TerminalScreen screen(10, 70, 100);
  const std::string line(70, 'x');
  // Each line fills its row exactly. The carriage return cancels the waiting wrap, so a line takes
  // one row and no blank rows come between.
  for (int i = 0; i < 14; ++i) screen.feed(line + "\r\n");
  // Fourteen lines and the empty row the cursor ends on make 15 rows; ten fit, so five are in the
  // scrollback.
  ASSERT_EQ(screen.scrollback_rows(), 5u);
  // A pager on the alternate screen while the pane narrows and widens again.
  screen.feed("\x1b[?1049h\x1b[H\x1b[2Jpage");
  // At 42 and 20 columns the 70 characters do not fit. The normal screen is hidden meanwhile and
  // must not lose what lies past the edge.
  for (const auto& [rows, columns] : {std::pair{10, 42}, {6, 20}, {10, 70}})
    screen.set_size(rows, columns);
  screen.feed("\x1b[?1049l");
  const std::vector<std::string> rows = screen.text_rows();
  for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(rows[i], line) << "row " << i;
  // The empty last row, where the cursor stood before the pager opened.
  EXPECT_EQ(screen.cursor(), (CellPos{9, 0}));
}

TEST(TerminalScreenResize, ASmallerScreenKeepsItsTopRowsInTheScrollbackAndTakesThemBack) {
  TerminalScreen screen(5, 10, 100);
  screen.feed("1\r\n2\r\n3\r\n4\r\n5");
  screen.set_size(3, 10);
  // The cursor stands on the last row, so there is nothing below it to give up, and the top two
  // rows move into the scrollback. The cursor goes up with its text, from row 4 to row 2.
  EXPECT_EQ(screen_rows(screen), "3|4|5");
  EXPECT_EQ(screen.scrollback_rows(), 2u);
  EXPECT_EQ(screen.cursor(), (CellPos{2, 1}));
  screen.set_size(6, 10);
  // The two rows come back from the scrollback first; the sixth row is a blank one at the bottom,
  // which screen_rows drops.
  EXPECT_EQ(screen_rows(screen), "1|2|3|4|5");
  EXPECT_EQ(screen.scrollback_rows(), 0u);
  EXPECT_EQ(screen.cursor(), (CellPos{4, 1}));
  // Rows below the cursor go first.
  screen.feed("\x1b[2;1H");
  // With the cursor on row 1, the rows holding 3, 4, 5 and the blank one lie below it, and
  // dropping them is enough to get from six rows to two.
  screen.set_size(2, 10);
  EXPECT_EQ(screen_rows(screen), "1|2");
}

// The last line feed leaves 49 on the upper row and a blank one under it, so the three newest rows
// of history are 46, 47 and 48.
TEST(TerminalScreenScrollback, TheScrollbackKeepsItsNewestRowsAndTheViewStaysPut) {
  TerminalScreen screen(2, 10, 3);
  for (int i = 0; i < 50; ++i) screen.feed(std::to_string(i) + "\r\n");
  EXPECT_EQ(screen.scrollback_rows(), 3u);
  std::vector<std::string> rows = screen.text_rows();
  EXPECT_EQ(rows[0], "46");
  EXPECT_EQ(rows[2], "48");
  // Two rows up from the screen's top, which makes 47 the first row in view.
  screen.set_scroll_offset(2);
  EXPECT_EQ(screen.cell(0, 0).text + screen.cell(0, 1).text, "47");
  screen.feed("x\r\n");
  // The new line feed pushes 49 into the history and 46 out of it, so 47 is now three rows up; the
  // offset grows by one to stay on it.
  EXPECT_EQ(screen.scroll_offset(), 3u) << "the view follows the rows it shows";
  EXPECT_EQ(screen.cell(0, 0).text + screen.cell(0, 1).text, "47");
  screen.feed("\x1b[3J");
  EXPECT_EQ(screen.scrollback_rows(), 0u);
  // With no history left the view has to return to the screen, or the offset would point at rows
  // that are gone.
  EXPECT_EQ(screen.scroll_offset(), 0u);
}

}  // namespace
