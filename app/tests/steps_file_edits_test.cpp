// Diffs, line counts and changed files of write and edit calls.
#include "app/src/model/file_edits.h"

#include "app/tests/support/steps_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using app::DiffLine;
using app::DiffLineKind;
using app::LineCounts;
using steps_test::HeldCall;
using steps_test::ToolCallPart;

// Checks the path from a recorded tool call to the line counts shown for a changed file. Texts or
// a ready diff become DiffLine rows, an edit call picks the first source that yields some, counts
// come from the call's own figures or from its texts, and the changed files add these up per path
// over all messages. The small builders here make the expected rows, leaving a number out on the
// side where the line does not exist.
DiffLine hunk(std::string text) {
  return {std::nullopt, std::nullopt, std::move(text), DiffLineKind::Hunk};
}
// The old number comes first, then the new one; they drift apart once lines above were added or
// removed.
DiffLine context(std::uint64_t o, std::uint64_t n, std::string text) {
  return {o, n, std::move(text), DiffLineKind::Context};
}
DiffLine added(std::uint64_t n, std::string text) {
  return {std::nullopt, n, std::move(text), DiffLineKind::Added};
}
DiffLine removed(std::uint64_t o, std::string text) {
  return {o, std::nullopt, std::move(text), DiffLineKind::Removed};
}

TEST(DiffLines, HunksWithThreeLinesOfContext) {
  EXPECT_TRUE(app::diff_lines("a\nb\n", "a\nb\n").empty());
  // An empty side starts at 0 with length 0, as is usual in unified diffs.
  EXPECT_EQ(app::diff_lines("", "x\ny\n"),
            (std::vector<DiffLine>{hunk("@@ -0,0 +1,2 @@"), added(1, "x"), added(2, "y")}));
  EXPECT_EQ(app::diff_lines("1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1\n2\n3\n4\nfive\n6\n7\n8\n9\n"),
            (std::vector<DiffLine>{hunk("@@ -2,7 +2,7 @@"), context(2, 2, "2"), context(3, 3, "3"),
                                   context(4, 4, "4"), removed(5, "5"), added(5, "five"),
                                   context(6, 6, "6"), context(7, 7, "7"), context(8, 8, "8")}));
  // Changes more than six lines apart make two hunks; closer ones share one.
  std::string old_text, far, near;
  for (int i = 1; i <= 20; ++i) {
    old_text += std::to_string(i) + "\n";
    far += (i == 2 || i == 10 ? "x" : std::to_string(i)) + "\n";
    near += (i == 2 || i == 9 ? "x" : std::to_string(i)) + "\n";
  }
  const auto count_hunks = [](const std::vector<DiffLine>& lines) {
    return std::ranges::count(lines, DiffLineKind::Hunk, &DiffLine::kind);
  };
  EXPECT_EQ(count_hunks(app::diff_lines(old_text, far)), 2);
  EXPECT_EQ(count_hunks(app::diff_lines(old_text, near)), 1);
}

TEST(ReadUnifiedDiff, NumbersLinesFromTheHeaders) {
  // The file headers ahead of the first hunk, the wholly empty line and the backslash line give no
  // rows. Counting starts at old 3 and new 4: the context line uses both, so the removed line is
  // old 4 and the added one new 5. A header whose numbers cannot be read is still shown, but the
  // lines under it are dropped until a header that can be read.
  const std::vector<DiffLine> lines = app::read_unified_diff(
      "--- a/f\n+++ b/f\n@@ -3 +4 @@ fn main\n ctx\r\n-old\n+\n\n\\ No newline at end of file\n"
      "@@ -x,1 +y,1 @@\n+skipped\n@@ -10,2 ++20,2 @@\n same\n");
  EXPECT_EQ(lines, (std::vector<DiffLine>{hunk("@@ -3 +4 @@ fn main"), context(3, 4, "ctx"),
                                          removed(4, "old"), added(5, ""), hunk("@@ -x,1 +y,1 @@"),
                                          hunk("@@ -10,2 ++20,2 @@"), context(10, 20, "same")}));
}

TEST(ParseHunkStart, DropsTheMarkerAndReadsUpToTheComma) {
  // The first character is dropped, then one plus sign is allowed but no minus, so "-+3,1" gives 3
  // and "--3" nothing. The twenty nines do not fit in 64 bits and give nothing instead of a
  // wrapped number.
  const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
      {"-12,4", 12},
      {"+7", 7},
      {"-+3,1", 3},
      {"-", std::nullopt},
      {"-+", std::nullopt},
      {"--3", std::nullopt},
      {"-1a", std::nullopt},
      {"", std::nullopt},
      {"-99999999999999999999", std::nullopt},
  };
  for (const auto& [range, start] : cases) EXPECT_EQ(app::parse_hunk_start(range), start) << range;
}

TEST(EditDiffLines, TriesEachSourceInTurn) {
  struct Case {
    std::string name;
    ToolCallPart given;
    std::vector<DiffLine> expected;
  };
  // The order is before and after texts, then the diff, then the list of edits, then a single pair
  // of strings. A source that is incomplete or yields no lines passes on to the next. In the list,
  // oldString wins over old_string, and an entry that is no object, such as 7, is skipped.
  const Case cases[] = {
      {"before and after",
       {.tool = "edit", .metadata = R"({"filediff":{"before":"a\n","after":"b\n"}})"},
       {hunk("@@ -1,1 +1,1 @@"), removed(1, "a"), added(1, "b")}},
      {"only before falls to the diff",
       {.tool = "edit", .metadata = R"({"filediff":{"before":"a\n"},"diff":"@@ -1 +1 @@\n+z"})"},
       {hunk("@@ -1 +1 @@"), added(1, "z")}},
      {"a diff without hunks falls to the edits",
       {.tool = "multiedit",
        .input = R"({"edits":[{"oldString":"a","old_string":"no","newString":"b"},7]})",
        .metadata = R"({"diff":"no hunks"})"},
       {hunk("@@ -1,1 +1,1 @@"), removed(1, "a"), added(1, "b")}},
      {"one old and new string",
       {.tool = "edit", .input = R"({"old_string":"x\ny","new_string":"x\nz"})"},
       {hunk("@@ -1,2 +1,2 @@"), context(1, 1, "x"), removed(2, "y"), added(2, "z")}},
  };
  for (const Case& c : cases) {
    HeldCall held(c.given);
    EXPECT_EQ(app::edit_diff_lines(held.call), c.expected) << c.name;
  }
}

TEST(EditLineCounts, ByKind) {
  struct Case {
    ToolCallPart given;
    std::optional<LineCounts> counts;
  };
  // A read has no counts at all, which differs from a write of blank text with zero of both. A
  // write counts all its lines as added, even over an existing file. Given figures are used only
  // if whole: 4.5 is refused, and the texts are compared instead, giving two added and one
  // removed.
  const Case cases[] = {
      {{.tool = "read"}, std::nullopt},
      {{.tool = "write", .input = R"({"content":"a\nb\nc\n"})"}, LineCounts{3, 0}},
      {{.tool = "write", .input = R"({"content":"a\n\n"})", .metadata = R"({"exists":true})"},
       LineCounts{2, 0}},
      {{.tool = "write", .input = R"({"content":" \n "})"}, LineCounts{0, 0}},
      {{.tool = "edit", .metadata = R"({"filediff":{"additions":4,"deletions":1}})"},
       LineCounts{4, 1}},
      {{.tool = "edit",
        .input = R"({"oldString":"a","newString":"b\nc"})",
        .metadata = R"({"filediff":{"additions":4.5,"deletions":1}})"},
       LineCounts{2, 1}},
  };
  for (const Case& c : cases) {
    HeldCall held(c.given);
    EXPECT_EQ(app::edit_line_counts(held.call), c.counts) << c.given.tool << c.given.metadata;
  }
}

TEST(KeepSuccessfulToolCall, DropsFailedCallsAndPartsThatAreNone) {
  // Only a positive whole exit code marks a failure, so 1.5 and -1 do not drop the call. An error
  // status or the tool name "invalid" does.
  const struct {
    ToolCallPart given;
    bool kept;
  } cases[] = {
      {{.tool = "read"}, true},
      {{.tool = "bash", .metadata = R"({"exit":2})"}, false},
      {{.tool = "bash", .metadata = R"({"exit":0})"}, true},
      {{.tool = "bash", .metadata = R"({"exit":1.5})"}, true},
      {{.tool = "bash", .metadata = R"({"exit":-1})"}, true},
      {{.tool = "read", .status = "error"}, false},
      {{.tool = "invalid"}, false},
  };
  for (const auto& c : cases) {
    const app::TranscriptPart part = steps_test::tool_part(c.given);
    EXPECT_EQ(app::keep_successful_tool_call(part).has_value(), c.kept)
        << c.given.tool << " " << c.given.metadata << " " << c.given.status;
  }
  EXPECT_FALSE(app::keep_successful_tool_call(app::TranscriptPart(app::TextPart{})));
}

TEST(ChangedFiles, AddsUpPerPathInFirstTouchedOrder) {
  const auto message = [](std::vector<ToolCallPart> calls_given) {
    app::TranscriptMessage m;
    m.role = "assistant";
    for (const ToolCallPart& given : calls_given) m.parts.push_back(steps_test::tool_part(given));
    return m;
  };
  // Failed calls and files below a .quelvarine folder, at any depth, must not appear, and a read
  // changes nothing. In the path with backslashes the first one still ends the project folder, but
  // .quelvarine\w.md then counts as one file name and not as a folder, so that file stays in the
  // list.
  const std::vector<app::TranscriptMessage> messages = {
      message({
          {.tool = "write", .input = R"({"filePath":"/p/new.txt","content":"1\n2\n"})"},
          {.tool = "edit", .input = R"({"filePath":"/p/old.txt","oldString":"a","newString":"b"})"},
          {.tool = "edit",
           .input = R"({"filePath":"/p/bad.txt","oldString":"a","newString":"b"})",
           .status = "error"},
          {.tool = "edit",
           .input = R"({"filePath":"/p/x.txt","oldString":"a","newString":"b"})",
           .metadata = R"({"exit":1})"},
          {.tool = "write", .input = R"({"filePath":"/p/.quelvarine/plan.md","content":"x"})"},
          {.tool = "write", .input = R"({"filePath":"/p/sub/.quelvarine/n.md","content":"x"})"},
          {.tool = "write", .input = R"({"filePath":"/p\\.quelvarine\\w.md","content":"x"})"},
          {.tool = "read", .input = R"({"filePath":"/p/new.txt"})"},
      }),
      message({
          {.tool = "edit",
           .input = R"({"filePath":"/p/new.txt","oldString":"1\n2\n","newString":"one\n"})"},
          {.tool = "edit",
           .input = R"({"filePath":"/p/old.txt","oldString":"c","newString":"d\ne"})"},
      }),
  };
  // new.txt: 2 + 1 added and 2 removed, taken off its added lines as it was created here.
  const std::vector<app::ChangedFile> expected = {
      {"new.txt", 1, 0, true},
      {"old.txt", 3, 2, false},
      {".quelvarine\\w.md", 1, 0, true},
  };
  // old.txt adds up over both messages: 1 and 1, then 2 added and 1 removed, so 3 and 2. It was
  // not created here, so its removed lines stay a count of their own.
  EXPECT_EQ(app::changed_files(messages, "/p"), expected);
  // The created ones alone, as the rail lists them, without counting any lines.
  EXPECT_EQ(app::created_file_paths(messages, "/p"),
            (std::vector<std::string>{"new.txt", ".quelvarine\\w.md"}));
}

}  // namespace
