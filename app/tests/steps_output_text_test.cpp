// Tool output made readable: escapes, metadata blocks and lines removed, long outputs cut,
// numbered lines of a read and picture sizes.
#include "app/src/model/output_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the functions that make raw tool output fit to show: clean_tool_output drops escapes,
// metadata blocks and noise lines, truncate_output limits the line count, and shown_file_name
// writes out characters that would disturb a name. Two parsers read structure back out of text,
// numbered_lines for the lines of a read and picture_size_from_output for dimensions. Most tests
// are tables of input and expected result. The lines_of helper makes numbered lines with a chosen
// ending, the last line included.
std::string lines_of(int n, std::string_view ending = "\n") {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + std::string(ending);
  return text;
}

TEST(CleanToolOutput, RemovesEscapesTagsAndNoiseLines) {
  // An escape sequence or a system-reminder block that is never closed takes the rest of the text
  // with it. Leading spaces of kept text stay, while blank space at the end goes.
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[31mred\x1b[0m word", "red word"},
      {"\x1bMkept", "kept"},
      {"end\x1b", "end"},
      {"never \x1b[12;3", "never"},
      {"a\n<system-reminder>secret\nmore", "a"},
      {"<bash_metadata>x</bash_metadata>b<bash_metadata>y</bash_metadata>c", "bc"},
      {"<task_metadata>a</task_metadata>kept\n\n  \t", "kept"},
      {"out\n  (an image is attached below)\nnext", "out\nnext"},
      {"[cwd in /work/p]\nbuilt\r\n", "built"},
      {"  [cwd in /work/p]  \nbuilt", "built"},
      // Real output that merely looks bracketed stays.
      {"[compiling in release mode]\ndone", "[compiling in release mode]\ndone"},
      {"[c\nx", "[c\nx"},
      {"  leading kept", "  leading kept"},
  };
  for (const auto& [output, cleaned] : cases) {
    EXPECT_EQ(app::clean_tool_output(output), cleaned) << output;
  }
}

TEST(CleanToolOutput, ShowsWhatATerminalWouldShow) {
  using namespace std::string_literals;
  // Literals are cut after each hexadecimal escape, which would take the letters after it.
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b]0;title\x07"
       "after",
       "after"},
      {"\x1b]8;;https://x.test\x1b\\link\x1b]8;;\x1b\\ text", "link text"},
      {"\x1b]2;never ends", ""},
      {"\xc2\x9d"
       "0;title\x07"
       "after \xc2\x9b"
       "1mbold",
       "after bold"},
      {"\x1bP1$r0m\x1b\\kept", "kept"},
      {"\x1b_app\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\kept", "kept"},
      {"\x1b(Bplain\x1b)0 \x1b#8\x1b%Gtext", "plain text"},
      {"\x1b"
       "c\x1b"
       "7\x1b"
       "8\x1b=\x1b>reset",
       "reset"},
      {"\x1b[?25l\x1b[2K\x1b[1;31mred\x1b[!p", "red"},
      {"ding\x07 done", "ding done"},
      {"typo\b\b\b\bnote", "note"},
      {"typo\b\b\bne", "tneo"},
      {"abc\b", "abc"},
      {"\b\bstart", "start"},
      {"10%\r20%\r100%\nnext", "100%\nnext"},
      {"long line\rshort", "shortline"},
      {"a\vb\fc", "a\nb\nc"},
      {"nul\x00 del\x7f ctl\x01\x1f\xc2\x85"s, "nul del ctl"},
      {"abc\u202edef\u202c \u2067ghi\u2069 \u202ax\u202b\u202dy", "abcdef ghi xy"},
      {"caf\u00e9 \u2192 \U0001F600 tab\there", "caf\u00e9 \u2192 \U0001F600 tab\there"},
      {"stray \x9b byte", "stray \x9b byte"},
  };
  for (const auto& [output, cleaned] : cases) {
    EXPECT_EQ(app::clean_tool_output(output), cleaned) << ::testing::PrintToString(output);
  }
}

// A name keeps every character it has, so two names never read the same; only those that would
// turn it around or break its line are written out.
TEST(ShownFileName, WritesOutWhatWouldTurnTheNameAroundOrBreakItsLine) {
  using namespace std::string_literals;
  // Letters of right-to-left scripts stay, since only direction controls and control characters
  // are written as code points. An invalid byte becomes U+FFFD instead. The s suffix is needed
  // where a name holds a NUL, as a plain literal would end there.
  const std::pair<std::string, std::string> cases[] = {
      {"evil name\u202E.txt", "evil name<U+202E>.txt"},
      {"\u202A\u202B\u202C\u202D/\u2066\u2067\u2068\u2069",
       "<U+202A><U+202B><U+202C><U+202D>/<U+2066><U+2067><U+2068><U+2069>"},
      {"two\nlines\tand\r\x7f"
       "\xc2\x85"s,
       "two<U+000A>lines<U+0009>and<U+000D><U+007F><U+0085>"},
      {"nul\x00.txt"s, "nul<U+0000>.txt"},
      {"bad \xff byte", "bad \uFFFD byte"},
      {"src/caf\u00e9 \u0645\u0644\u0641 \u05e7\u05d5\u05d1\u05e5 \U0001F600.md",
       "src/caf\u00e9 \u0645\u0644\u0641 \u05e7\u05d5\u05d1\u05e5 \U0001F600.md"},
      {"", ""},
  };
  for (const auto& [name, shown] : cases)
    EXPECT_EQ(app::shown_file_name(name), shown) << ::testing::PrintToString(name);
}

// With 60000 blocks, searching again from the start after each removal would take time that grows
// with the square of the count.
TEST(CleanToolOutput, ManyMetadataBlocksAreRemovedInOnePass) {
  std::string output;
  for (int i = 0; i < 60000; ++i) output += "<system-reminder>x</system-reminder>k";
  EXPECT_EQ(app::clean_tool_output(output), std::string(60000, 'k'));
}

TEST(TruncateOutput, KeepsTwoThousandLines) {
  const std::string exact = lines_of(2000);
  const app::TruncatedOutput whole = app::truncate_output(exact);
  // Exactly 2000 lines are not cut; only the final newline is dropped.
  EXPECT_EQ(whole.text, exact.substr(0, exact.size() - 1));
  EXPECT_EQ(whole.hidden_lines, 0u);

  // 2003 lines with CRLF endings leave 2000 and hide 3.
  const app::TruncatedOutput cut = app::truncate_output(lines_of(2003, "\r\n"));
  EXPECT_EQ(cut.hidden_lines, 3u);
  // The expected text has plain newlines, so a cut text loses its carriage returns.
  EXPECT_EQ(cut.text, [] {
    std::string kept = lines_of(2000);
    kept.pop_back();
    return kept;
  }());

  const app::TruncatedOutput short_text = app::truncate_output("a\r\nb\r\n");
  // A text short enough to stay whole keeps its carriage returns, even the last one, which stands
  // before the removed newline.
  EXPECT_EQ(short_text.text, "a\r\nb\r");
  EXPECT_EQ(app::truncate_output("a\n\n\n").text, "a");
}

TEST(NumberedLines, ReadsNumberBarText) {
  const std::vector<app::NumberedLine> lines = app::numbered_lines(
      "<file>\n00012| twelve\n13|\n14 | no\n15\n16|  two spaces\nx1| no\n"
      "99999999999999999999| overflow\n17|last");
  const std::vector<app::NumberedLine> expected = {
      {12, "twelve"}, {13, ""}, {16, " two spaces"}, {17, "last"}};
  EXPECT_EQ(lines, expected);
}

TEST(PictureSizeFromOutput, FirstWordWithTwoNumbers) {
  struct Case {
    std::string output;
    std::optional<app::PictureSize> size;
  };
  // Only the first line is searched. The word "0x300" has two numbers and so ends the search, but
  // its zero width gives no size, and the later 20x10 is not tried. "xray" has an x without
  // numbers around it and is passed over.
  const Case cases[] = {
      {"Image read (1040x800, png)\nsecond 10x10", app::PictureSize{1040, 800}},
      {"a box of 2.5x4", app::PictureSize{2.5f, 4}},
      {"mixed up 0x300 then 20x10", std::nullopt},
      {"an xray of 20x10", app::PictureSize{20, 10}},
      {"no size here\n20x10", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::picture_size_from_output(c.output), c.size) << c.output;
}

}  // namespace
