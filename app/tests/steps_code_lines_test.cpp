// Lines of a code view from a read, a written file and a diff, and the values the view takes.
#include "app/src/views/conversation/steps/code_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using app::CodeLine;
using app::CodeLineKind;
using app::DiffLine;
using app::DiffLineKind;

// Follows text into the rows of a code view and then into what the view derives from them.
// Numbered reads, written files and diffs all become the same CodeLine rows, each with a flag
// telling whether its number counts. Column width, label and copied text are then worked out from
// such rows alone.
TEST(CodeLines, FromReadsWritesAndDiffs) {
  EXPECT_EQ(app::read_code_lines(app::numbered_lines("7| a\n8|")),
            (std::vector<CodeLine>{{true, 7, "a", CodeLineKind::Context},
                                   {true, 8, "", CodeLineKind::Context}}));
  EXPECT_EQ(app::written_code_lines("x\r\n\ny\n"),
            (std::vector<CodeLine>{{true, 1, "x", CodeLineKind::Added},
                                   {true, 2, "", CodeLineKind::Added},
                                   {true, 3, "y", CodeLineKind::Added}}));
  // Text of nothing but white space gives no rows at all, though it spans two lines.
  EXPECT_TRUE(app::written_code_lines(" \n ").empty());

  // A removed line keeps its old number and the others take the new one. The first hunk header
  // gives no row and the second becomes a gap, so gaps stand only between hunks. A line without
  // numbers stays, with its flag off.
  const std::vector<DiffLine> diff = {
      {std::nullopt, std::nullopt, "@@ -1,2 +1,2 @@", DiffLineKind::Hunk},
      {1, 1, "same", DiffLineKind::Context},
      {2, std::nullopt, "old", DiffLineKind::Removed},
      {std::nullopt, 2, "new", DiffLineKind::Added},
      {std::nullopt, std::nullopt, "@@ -9 +9 @@", DiffLineKind::Hunk},
      {std::nullopt, std::nullopt, "odd", DiffLineKind::Context},
  };
  EXPECT_EQ(app::code_lines_from_diff(diff),
            (std::vector<CodeLine>{{true, 1, "same", CodeLineKind::Context},
                                   {true, 2, "old", CodeLineKind::Removed},
                                   {true, 2, "new", CodeLineKind::Added},
                                   {false, 0, "", CodeLineKind::Gap},
                                   {false, 0, "odd", CodeLineKind::Context}}));
}

TEST(CodeLines, LanguageNumberColumnLabelAndCopyText) {
  EXPECT_EQ(app::code_language("src/main.rs"), "rs");
  EXPECT_EQ(app::code_language("Makefile"), "Makefile");
  EXPECT_EQ(app::code_language(""), "");

  const auto numbered = [](std::uint64_t n) {
    return std::vector<CodeLine>{{true, n, "", CodeLineKind::Context}};
  };
  // Each digit takes 8 on top of a base of 30: one digit gives 38, two 46, four 62. Without any
  // numbers the width is that of one digit.
  EXPECT_EQ(app::number_column_width(numbered(9)), 38);
  EXPECT_EQ(app::number_column_width(numbered(10)), 46);
  EXPECT_EQ(app::number_column_width(numbered(1000)), 62);
  EXPECT_EQ(app::number_column_width({{false, 0, "x", CodeLineKind::Context}}), 38);
  EXPECT_EQ(app::number_column_width({}), 38);

  EXPECT_EQ(app::number_label({false, 0, "", CodeLineKind::Gap}), "\u22EF");
  EXPECT_EQ(app::number_label({true, 42, "", CodeLineKind::Added}), "42");
  EXPECT_EQ(app::number_label({false, 0, "", CodeLineKind::Context}), "");

  std::vector<CodeLine> many;
  for (std::uint64_t i = 1; i <= 2001; ++i) many.push_back({true, i, "l", CodeLineKind::Context});
  const std::string copy = app::code_copy_text(many);
  // 2001 lines have 2000 breaks between them, so the copy does not end in one.
  EXPECT_EQ(std::ranges::count(copy, '\n'), 2000);
  // Only the shown lines set the number column; the copy holds all of them.
  many[2000].number = 100000;
  // The six digits of 100000 would give 78. The width stays 62 because that row is number 2001,
  // past the shown ones, and the largest shown number is 2000.
  EXPECT_EQ(app::number_column_width(many), 62);
}

}  // namespace
