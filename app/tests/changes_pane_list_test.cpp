// The changes pane's rows in a window whose model holds twenty long diffs: only the rows in view
// are laid out, a file's row in the file list brings its section to the top, the wheel brings
// the rows below, and a file past the cut ends with the count of the rows not drawn; of ten
// thousand files only the file list's rows in view are laid out; a file that is no text, and one
// past the budget of the texts read, say so in place of their rows.
#include "app/src/core/root.h"
#include "app/src/model/session_changes.h"
#include "app/src/views/changes/diff_rows.h"
#include "app/tests/support/frame_ink.h"
#include "app/tests/support/model_window.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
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

// The model's active session changed `files`, shown in the changes pane.
void show_changes(app::AppModel& m, std::vector<app::DiffFileEntry> files) {
  m.panes.rail = false;
  m.sessions = {app::SessionEntry{.id = "ses_1", .title = "Changes", .directory = "/p"}};
  m.active_session_id = "ses_1";
  m.session_diffs["ses_1"] = std::move(files);
  m.rebuild_active_session_view();
  m.panes.right = "diff";
}

class ChangesPaneList : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    std::vector<app::FileTexts> records;
    for (int f = 0; f < 20; ++f)
      records.push_back({.file = fmt::format("src/file_{}.cpp", f),
                         .before = long_text(false),
                         .after = long_text(true)});
    show_changes(m, app::file_changes_from_session_diff(std::move(records), "/p"));
  }
  float top(const std::string& id) { return w().bounds(id)->origin.y.f(); }
};

TEST_F(ChangesPaneList, OnlyTheRowsInViewAreLaidOut) {
  ASSERT_EQ(model().diff.files.size(), 20u);
  ASSERT_EQ(model().diff.files[0].lines->size(), app::kDrawnDiffRows);
  ASSERT_EQ(model().diff.files[0].rows_left_out, 876u - app::kDrawnDiffRows);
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

class ChangesPaneManyFiles : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    m.panes.rail = false;
    m.sessions = {app::SessionEntry{.id = "ses_1", .title = "Changes", .directory = "/p"}};
    m.active_session_id = "ses_1";
    const auto lines =
        std::make_shared<const std::vector<app::DiffLine>>(app::diff_lines("a\n", "b\n"));
    auto& files = m.session_diffs["ses_1"];
    for (int f = 0; f < 10000; ++f)
      files.push_back({fmt::format("src/file_{}.cpp", f), 1, 1, lines});
    m.rebuild_active_session_view();
    m.panes.right = "diff";
  }
};

TEST_F(ChangesPaneManyFiles, OnlyTheFileRowsInViewAreLaidOut) {
  ASSERT_EQ(model().diff.files.size(), 10000u);
  EXPECT_TRUE(shown("diff-file-0"));
  for (const char* id : {"diff-file-200", "diff-file-9999", "diff-section-0"})
    EXPECT_FALSE(shown(id)) << id << " lies far below the view";
  // The wheel brings the next rows of the list, as it brings a file's rows.
  ASSERT_TRUE(shown("diff-file-20"));
  const float first = w().bounds("diff-file-20")->origin.y.f();
  ASSERT_TRUE(w().scroll("diff-scroll", ui::Point{ui::px(0), ui::px(-300)}));
  redraw();
  ASSERT_TRUE(shown("diff-file-20"));
  EXPECT_NEAR(w().bounds("diff-file-20")->origin.y.f(), first - 300, 1);
  EXPECT_FALSE(shown("diff-file-0"));
}

class ChangesPaneNotes : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    show_changes(
        m, {
               {"notes.txt", 1, 1,
                std::make_shared<const std::vector<app::DiffLine>>(app::diff_lines("a\n", "b\n"))},
               {.path = "logo.png", .binary = app::BinarySizes{1536, 2 << 20}},
               {.path = "big.txt", .additions = 3, .past_budget = true},
           });
  }
};

TEST_F(ChangesPaneNotes, AFileDrawnWithoutRowsSaysWhy) {
  EXPECT_TRUE(shown("diff-comment-add-0-1"));
  for (int f : {1, 2}) {
    EXPECT_TRUE(shown(fmt::format("diff-note-{}", f))) << f;
    EXPECT_FALSE(shown(fmt::format("diff-comment-add-{}-1", f))) << f;
  }
  EXPECT_FALSE(shown("diff-note-0"));
  const auto& files = model().diff.files;
  EXPECT_EQ(app::diff_note_text(files[1]), "Binary file · 1.5 KB → 2 MB");
  EXPECT_EQ(app::diff_note_text(files[2]),
            "Not shown: the session's other changed files take the 128 MB of text the pane reads "
            "at once");
  // Its name and the counts the engine gave are still listed.
  EXPECT_TRUE(shown("diff-file-2"));
  for (auto appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
    open(ui::headless::Rendering::Pixels, appearance);
    EXPECT_TRUE(apptest::inked(w(), "diff-note-1") && apptest::inked(w(), "diff-note-2"));
    if (const char* keep = std::getenv("QV_KEEP_FRAMES"))
      (void)w().write_png(fmt::format("{}/changes_pane_notes_{}.png", keep,
                                      appearance == ui::Appearance::Dark ? "dark" : "light"));
  }
}

}  // namespace
