// Tool output made readable: escapes, metadata blocks and lines removed, long outputs cut,
// numbered lines of a read and picture sizes.
#include "app/src/views/conversation/steps/output_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string lines_of(int n, std::string_view ending = "\n") {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + std::string(ending);
  return text;
}

TEST(CleanToolOutput, RemovesEscapesTagsAndNoiseLines) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[31mred\x1b[0m word", "red word"},
      {"\x1bMkept", "Mkept"},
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

TEST(TruncateOutput, KeepsTwoThousandLines) {
  const std::string exact = lines_of(2000);
  const app::TruncatedOutput whole = app::truncate_output(exact);
  EXPECT_EQ(whole.text, exact.substr(0, exact.size() - 1));
  EXPECT_EQ(whole.hidden_lines, 0u);

  const app::TruncatedOutput cut = app::truncate_output(lines_of(2003, "\r\n"));
  EXPECT_EQ(cut.hidden_lines, 3u);
  EXPECT_EQ(cut.text, [] {
    std::string kept = lines_of(2000);
    kept.pop_back();
    return kept;
  }());

  const app::TruncatedOutput short_text = app::truncate_output("a\r\nb\r\n");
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
