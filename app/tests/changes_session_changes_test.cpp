// A session's changed files: the line diff, changes collected from edit and write steps, and
// the engine's per-file texts made into the pane's files.
#include "app/src/model/line_diff.h"
#include "app/src/model/session_changes.h"
#include "app/src/work/changes_workers.h"
#include "quelvarine/tests/support/test_env.h"

#include "json/src/reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using app::DiffLine;
using app::DiffLineKind;
using app::FileTexts;

// Lines "1" to "{to}", those in `changed` read "x".
std::string numbered(int from, int to, std::initializer_list<int> changed = {}) {
  std::string text;
  for (int i = from; i <= to; ++i)
    text += (std::ranges::find(changed, i) != changed.end() ? "x" : std::to_string(i)) + "\n";
  return text;
}

std::vector<std::string> hunks(const std::vector<DiffLine>& rows) {
  std::vector<std::string> out;
  for (const DiffLine& r : rows)
    if (r.kind == DiffLineKind::Hunk) out.push_back(r.text);
  return out;
}

TEST(DiffLines, HunksAsAUnifiedDiffCutsThem) {
  struct Case {
    const char* name;
    std::string old_text, new_text;
    std::vector<std::string> hunks;
  };
  const Case cases[] = {
      {"equal", "a\nb\n", "a\nb", {}},
      {"from nothing", "", "a\nb\nc\n", {"@@ -0,0 +1,3 @@"}},
      {"to nothing", "a\nb\nc\n", "", {"@@ -1,3 +0,0 @@"}},
      {"line 11 of 20", numbered(1, 20), numbered(1, 20, {11}), {"@@ -8,7 +8,7 @@"}},
      {"six lines between", numbered(1, 20), numbered(1, 20, {3, 10}), {"@@ -1,13 +1,13 @@"}},
      {"seven lines between",
       numbered(1, 20),
       numbered(1, 20, {3, 11}),
       {"@@ -1,6 +1,6 @@", "@@ -8,7 +8,7 @@"}},
      {"carriage return", "a\r\n", "a\n", {"@@ -1,1 +1,1 @@"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hunks(app::diff_lines(c.old_text, c.new_text)), c.hunks) << c.name;
  }
}

TEST(DiffLines, RowsAreNumberedAndARemovalComesFirst) {
  const auto rows = app::diff_lines(numbered(1, 20), numbered(1, 20, {11}));
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[1], (DiffLine{8, 8, "8", DiffLineKind::Context}));
  EXPECT_EQ(rows[4], (DiffLine{11, std::nullopt, "11", DiffLineKind::Removed}));
  EXPECT_EQ(rows[5], (DiffLine{std::nullopt, 11, "x", DiffLineKind::Added}));
  EXPECT_EQ(rows[8], (DiffLine{14, 14, "14", DiffLineKind::Context}));
  const auto added = app::diff_lines("", "a\nb\nc\n");
  EXPECT_EQ(added.back(), (DiffLine{std::nullopt, 3, "c", DiffLineKind::Added}));
  // A fragment found at line 40 of its file is numbered from there.
  EXPECT_EQ(app::diff_lines("a\n", "b\n", 40).front().text, "@@ -40,1 +40,1 @@");
}

TEST(DiffLines, PastTheTableBoundTheMiddleIsRemovedThenAdded) {
  std::string old_text, new_text;
  for (int i = 0; i < 2001; ++i) old_text += "o" + std::to_string(i) + "\n";
  for (int i = 0; i < 2001; ++i) new_text += (i % 2 ? "o" : "n") + std::to_string(i) + "\n";
  const auto rows = app::diff_lines(old_text, new_text);
  // 2001 × 2001 cells is past the bound: nothing is matched, so no context row comes between.
  ASSERT_EQ(rows.size(), 1u + 2001 + 2001);
  EXPECT_EQ(rows[2001].kind, DiffLineKind::Removed);
  EXPECT_EQ(rows[2002].kind, DiffLineKind::Added);
}

json::Value parse(const std::string& text) { return *json::parse(text); }

std::string tool(const std::string& name, const std::string& input,
                 const std::string& status = "completed") {
  return R"({"type":"tool","tool":")" + name + R"(","state":{"status":")" + status +
         R"(","input":)" + input + "}}";
}

std::string message(const std::string& id, const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& p : parts) joined += (joined.empty() ? "" : ",") + p;
  return R"({"info":{"id":")" + id + R"("},"parts":[)" + joined + "]}";
}

TEST(FileChangesFromMessages, ChainsEditsOfOneFileAndDropsWhatCameBack) {
  const std::string one =
      tool("edit", R"({"filePath":"/p/a.cpp","oldString":"x","newString":"y"})");
  const std::string two =
      tool("edit", R"({"filePath":"/p/a.cpp","oldString":"y","newString":"z"})");
  const std::string back =
      tool("edit", R"({"filePath":"/p/a.cpp","oldString":"z","newString":"x"})");
  const std::string write = tool("write", R"({"filePath":"/p/n.md","content":"# N\n"})");
  const std::string running =
      tool("edit", R"({"filePath":"/p/b.cpp","oldString":"1","newString":"2"})", "running");
  const std::string read = tool("read", R"({"filePath":"/p/a.cpp"})");
  const json::Value messages =
      parse("[" + message("m1", {one, read}) + "," + message("m2", {two, write, running}) + "]");
  const auto records = app::file_changes_from_messages(messages, std::nullopt);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].file, "/p/a.cpp");
  EXPECT_EQ(records[0].before, "x");
  EXPECT_EQ(records[0].after, "z");
  EXPECT_TRUE(records[0].fragment);
  EXPECT_EQ(records[1].after, "# N\n");
  EXPECT_FALSE(records[1].fragment);

  const json::Value round = parse("[" + message("m1", {one, two, back}) + "]");
  EXPECT_TRUE(app::file_changes_from_messages(round, std::nullopt).empty());
  EXPECT_TRUE(app::file_changes_from_messages(messages, std::string("m1")).empty());
  EXPECT_EQ(app::file_changes_from_messages(messages, std::string("m2")).size(), 1u);
}

TEST(FileChangesFromMessages, TheEnginesFileTextsWinOverTheInput) {
  const json::Value messages = parse(R"([{"parts":[{"type":"tool","tool":"patch","state":{
      "status":"completed","metadata":{"filediff":{"file":"/p/c.txt","before":"a\n",
      "after":"b\n"}}}}]}])");
  const auto records = app::file_changes_from_messages(messages, std::nullopt);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].file, "/p/c.txt");
  EXPECT_FALSE(records[0].fragment);
}

TEST(FileChangesFromSessionDiff, OneEntryPerRelativePathWithSummedCounts) {
  std::vector<FileTexts> records = {
      {.file = "/p/src/a.cpp", .before = "1\n", .after = "2\n", .additions = 4, .deletions = 1},
      {.file = "src/a.cpp", .before = "3\n", .after = "3\n4\n"},
      {.file = "/p/b.cpp", .before = "x\n", .after = "x\n"},
  };
  const auto files = app::file_changes_from_session_diff(std::move(records), "/p/");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, "src/a.cpp");
  EXPECT_EQ(files[0].additions, 5u);  // the engine's 4, and 1 counted from the second diff
  EXPECT_EQ(files[0].deletions, 1u);
  EXPECT_EQ(hunks(*files[0].lines),
            (std::vector<std::string>{"@@ -1,1 +1,1 @@", "@@ -1,1 +1,2 @@"}));
  EXPECT_EQ(files[1].path, "b.cpp");
  EXPECT_TRUE(files[1].lines->empty());
}

// A file rewritten whole keeps the rows the pane draws and counts the rest; its counts are of
// every line.
TEST(FileChangesFromSessionDiff, RowsPastTheDrawnOnesAreCountedNotKept) {
  const auto files = app::file_changes_from_session_diff(
      {{.file = "a.txt", .before = numbered(1, 700), .after = numbered(1, 700, {350})},
       {.file = "b.txt", .before = "", .after = numbered(1, 1000)}},
      "");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].lines->size(), 9u);
  EXPECT_EQ(files[0].rows_left_out, 0u);
  EXPECT_EQ(files[1].lines->size(), app::kDrawnDiffRows);
  EXPECT_EQ(files[1].rows_left_out, 1001 - app::kDrawnDiffRows);
  EXPECT_EQ(files[1].additions, 1000u);
  EXPECT_EQ(files[1].lines->back().new_line, 599u);
}

// As git tells them: a NUL among the first 8,000 bytes of either side makes a file no text,
// shown by its sizes in bytes as they were read; one past that, or bytes that are only invalid
// UTF-8, are text whose rows hold valid UTF-8.
TEST(FileChangesFromSessionDiff, AFileWithANulEarlyIsBinaryAndShownByItsSizes) {
  const std::string png =
      std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(200, '\xff');
  const std::string late_nul = std::string(8000, 'a') + std::string(1, '\0') + "\n";
  std::vector<FileTexts> records = {
      {.file = "logo.png", .before = png, .after = png + "\x80\x81"},
      {.file = "new.bin", .before = "", .after = std::string("\0x", 2)},
      {.file = "late.txt", .before = "a\n", .after = late_nul},
      {.file = "latin1.txt", .before = "caf\xe9\n", .after = "cafe\n"},
  };
  const auto files = app::file_changes_from_session_diff(std::move(records), "");
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].binary, (app::BinarySizes{png.size(), png.size() + 2}));
  EXPECT_TRUE(files[0].lines->empty());
  EXPECT_EQ(files[0].additions + files[0].deletions, 0u);
  EXPECT_EQ(files[1].binary, (app::BinarySizes{0, 2}));
  EXPECT_FALSE(files[2].binary);
  EXPECT_EQ(files[2].additions, 1u);
  EXPECT_FALSE(files[3].binary);
  ASSERT_EQ(files[3].lines->size(), 3u);
  EXPECT_EQ((*files[3].lines)[1].text, "caf\xef\xbf\xbd");
}

// The budget is spent in order; a record past it keeps its name and the engine's counts but
// none of its texts, and its file is listed without rows.
TEST(FileChangesFromSessionDiff, ARecordPastTheBudgetIsListedWithoutItsTexts) {
  std::vector<FileTexts> records = {
      {.file = "a.txt", .before = "a\n", .after = "b\n"},
      {.file = "big.txt", .before = "", .after = std::string(4000, 'x'), .additions = 1},
      {.file = "c.txt", .before = "c\n", .after = "d\n"},
  };
  const std::uint64_t small = app::texts_charge("a\n", "b\n");
  app::TextBudget budget(2 * small + 100);
  for (FileTexts& r : records) app::spend_on(r, budget);
  EXPECT_FALSE(records[0].past_budget);
  EXPECT_TRUE(records[1].past_budget);
  EXPECT_TRUE(records[1].after.empty());
  EXPECT_FALSE(records[2].past_budget) << "a later file that fits is still read";
  EXPECT_EQ(records[2].after, "d\n");
  const auto files = app::file_changes_from_session_diff(std::move(records), "");
  ASSERT_EQ(files.size(), 3u);
  EXPECT_TRUE(files[1].past_budget);
  EXPECT_TRUE(files[1].lines->empty());
  EXPECT_EQ(files[1].additions, 1u);
  EXPECT_FALSE(files[2].past_budget);
  EXPECT_FALSE(files[2].lines->empty());
  // Each line counts the row a diff makes of it: a text of empty lines is no cheap text.
  EXPECT_GT(app::texts_charge("", std::string(1000, '\n')), 1000 * app::kChangesLineCost);
  EXPECT_EQ(app::texts_charge("", std::string("\0\n\n", 3)), 3u) << "no rows for no text";
}

TEST(AnchorFragments, AFragmentFoundOnceTakesItsLineInTheFile) {
  const std::string file = "a\nb\nc\nreturn 0;\nd\n";
  std::vector<FileTexts> records = {
      {.file = "f", .before = "return 1;\n", .after = "return 0;\n", .fragment = true},
      {.file = "twice", .before = "p", .after = "q", .fragment = true},
      {.file = "gone", .before = "p", .after = "q", .fragment = true},
  };
  app::anchor_fragments(records, [&](const std::string& path) -> std::optional<std::string> {
    if (path == "f") return file;
    if (path == "twice") return "q\nq\n";
    return std::nullopt;
  });
  EXPECT_EQ(records[0].first_line, 4u);
  EXPECT_EQ(records[1].first_line, 1u);
  EXPECT_EQ(records[2].first_line, 1u);
  const auto files = app::file_changes_from_session_diff(records, "");
  EXPECT_EQ(files[0].lines->front().text, "@@ -4,1 +4,1 @@");
}

// The diff worker reads a file an edit step names to anchor it: relative paths within the folder,
// and only a regular file, so a FIFO or a device named by an edit neither holds nor fills it.
TEST(ReadSessionFile, OnlyARegularFileTakenWithinTheFolder) {
  qvtest::TempDir dir;
  const std::string folder = dir.path().string();
  qvtest::write_file(dir / "a.txt", "alpha\n");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  EXPECT_EQ(app::read_session_file(folder, "a.txt"), "alpha\n");
  EXPECT_EQ(app::read_session_file("/elsewhere", (dir / "a.txt").string()), "alpha\n");
  EXPECT_EQ(app::read_session_file(folder, "pipe"), std::nullopt);
  EXPECT_EQ(app::read_session_file(folder, "zero"), std::nullopt);
  EXPECT_EQ(app::read_session_file(folder, "missing"), std::nullopt);
}

}  // namespace
