// The changes pane's rows in a window whose model holds twenty long diffs: only the rows in view
// are laid out, a file's row in the file list brings its section to the top, the wheel brings
// the rows below, and a file past the cut ends with the count of the rows not drawn.
#include "app/src/core/root.h"
#include "app/src/model/session_changes.h"
#include "app/tests/support/model_window.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 700 lines, every fourth one changed when `changed`: one hunk of 876 rows, past the cut.
std::string long_text(bool changed) {
  std::string text;
  for (int i = 0; i < 700; ++i)
    text += (changed && i % 4 == 2 ? fmt::format("new {}", i) : fmt::format("line {}", i)) + "\n";
  return text;
}

class ChangesPaneList : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    m.panes.rail = false;
    m.sessions = {app::SessionEntry{.id = "ses_1", .title = "Changes", .directory = "/p"}};
    m.active_session_id = "ses_1";
    std::vector<app::FileTexts> records;
    for (int f = 0; f < 20; ++f)
      records.push_back({.file = fmt::format("src/file_{}.cpp", f),
                         .before = long_text(false),
                         .after = long_text(true)});
    m.session_diffs["ses_1"] = app::file_changes_from_session_diff(std::move(records), "/p");
    m.rebuild_active_session_view();
    m.panes.right = "diff";
  }
  float top(const std::string& id) { return w().bounds(id)->origin.y.f(); }
};

TEST_F(ChangesPaneList, OnlyTheRowsInViewAreLaidOut) {
  ASSERT_EQ(model().diff.files.size(), 20u);
  ASSERT_EQ(model().diff.files[0].lines->size(), 876u);
  EXPECT_TRUE(shown("diff-section-0"));
  EXPECT_TRUE(shown("diff-comment-add-0-1"));
  for (const char* id : {"diff-comment-add-0-400", "diff-section-19", "diff-comment-add-19-1"})
    EXPECT_FALSE(shown(id)) << id << " lies far below the view";
}

TEST_F(ChangesPaneList, AFileRowBringsItsSectionToTheTop) {
  ASSERT_TRUE(w().click("diff-file-12"));
  redraw();
  ASSERT_TRUE(shown("diff-section-12"));
  EXPECT_NEAR(top("diff-section-12"), top("diff-scroll"), 1);
  EXPECT_TRUE(shown("diff-comment-add-12-1"));
  EXPECT_FALSE(shown("diff-section-0"));
}

TEST_F(ChangesPaneList, TheWheelBringsTheRowsBelow) {
  const float first_row = top("diff-comment-add-0-1");
  ASSERT_TRUE(w().scroll("diff-scroll", ui::Point{ui::px(0), ui::px(-300)}));
  redraw();
  ASSERT_TRUE(shown("diff-comment-add-0-1"));
  EXPECT_NEAR(top("diff-comment-add-0-1"), first_row - 300, 1);
}

TEST_F(ChangesPaneList, AFileCutAtItsFirstRowsEndsWithTheCountOfTheRest) {
  // Just above the second file's section: the last drawn row of the first and its count.
  ASSERT_TRUE(w().click("diff-file-1"));
  redraw();
  ASSERT_TRUE(w().scroll("diff-scroll", ui::Point{ui::px(0), ui::px(60)}));
  redraw();
  EXPECT_TRUE(shown("diff-more-0"));
  EXPECT_TRUE(shown("diff-comment-add-0-599"));
  EXPECT_FALSE(shown("diff-comment-add-0-600")) << "the rows past the cut are not drawn";
}

}  // namespace
