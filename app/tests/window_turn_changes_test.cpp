// The card under the last answer of a turn that lists the files the turn changed: which answers
// carry it, how its header reads, and its rows driven by element id ("View changes" opens the
// changes pane, a file row opens the file). Frames of the card in light and dark.
#include "app/src/core/root.h"
#include "app/src/views/changes/turn_changes_card.h"
#include "app/tests/support/model_window.h"
#include "app/tests/support/steps_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::TranscriptMessage;
using steps_test::ToolCallPart;
namespace part = quelvarine::transcript;

const ToolCallPart kWriteNew{.tool = "write",
                             .input = R"({"filePath":"/p/new.txt","content":"1\n2\n"})"};
const ToolCallPart kWriteOther{.tool = "write",
                               .input = R"({"filePath":"/p/other.txt","content":"x\n"})"};
const ToolCallPart kEditOld{
    .tool = "edit", .input = R"({"filePath":"/p/src/old.txt","oldString":"a","newString":"b"})"};

TranscriptMessage said(std::string id, std::string text) {
  return TranscriptMessage{std::move(id), "user", {part::TextPart{std::move(text)}}, {"p"}, 0};
}

TranscriptMessage answer(std::string id, const std::vector<ToolCallPart>& calls,
                         std::string text = "") {
  TranscriptMessage m{std::move(id), "assistant", {}, {}, 0};
  for (const ToolCallPart& call : calls) m.parts.push_back(steps_test::tool_part(call));
  if (!text.empty()) m.parts.push_back(part::TextPart{std::move(text)});
  for (std::size_t i = 0; i < m.parts.size(); ++i)
    m.part_ids.push_back(m.id + "-" + std::to_string(i));
  return m;
}

TEST(TurnChangedFiles, OnlyTheLastAnswerOfAFinishedTurnHasThemAndTheTitleSaysWhatItDid) {
  const std::vector<TranscriptMessage> t = {
      said("m0", "make them"),
      answer("m1", {kWriteNew}),
      answer("m2", {kWriteOther}, "Made."),
      said("m3", "fix old"),
      answer("m4", {kEditOld}, "Fixed."),
      said("m5", "and both"),
      answer("m6", {kWriteNew, kEditOld}, "Done."),
  };
  const struct {
    std::size_t index;
    bool running;
    std::optional<std::string> title;
  } cases[] = {
      {0, false, std::nullopt},  // the person's message
      {1, false, std::nullopt},  // the next message is an answer of the same turn
      {2, false, "Created 2 files"}, {4, false, "Edited 1 file"},
      {6, false, "Changed 2 files"}, {6, true, std::nullopt},  // still running
      {4, true, "Edited 1 file"},  // only the last message waits for the running turn
      {9, false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto files = app::turn_changed_files(t, c.index, c.running, "/p");
    EXPECT_EQ(files ? std::optional(app::turn_changes_title(*files)) : std::nullopt, c.title)
        << c.index << (c.running ? " running" : "");
  }
  const auto two = app::turn_changed_files(t, 2, false, "/p");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->front().path, "new.txt") << "the turn reaches back over its first answer";

  EXPECT_FALSE(app::turn_changed_files({answer("a", {kWriteNew}, "x")}, 0, false, "/p"))
      << "no message of the person before it";
  EXPECT_FALSE(
      app::turn_changed_files({said("u", "hi"), answer("a", {}, "Hello.")}, 1, false, "/p"))
      << "a turn that changed nothing";
}

class WindowTurnChanges : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    m.panes.rail = false;  // it names the test's temporary folder
    m.sessions = {app::SessionEntry{.id = "ses_1", .title = "Files", .directory = "/p"}};
    m.active_session_id = "ses_1";
    m.transcript = {said("m0", "Write the notes and fix old"),
                    answer("m1", {kWriteNew, kEditOld}, "Wrote new.txt and fixed src/old.txt.")};
  }
};

TEST_F(WindowTurnChanges, TheCardListsTheFilesAndItsRowsOpenTheFileAndTheChangesPane) {
  ASSERT_TRUE(shown("file-change-1-0"));
  ASSERT_TRUE(shown("file-change-1-1"));
  EXPECT_FALSE(shown("file-change-1-2"));
  ASSERT_TRUE(shown("view-changes-1"));

  ASSERT_TRUE(w().click("view-changes-1"));
  redraw();
  EXPECT_EQ(model().panes.right, "diff");

  ASSERT_TRUE(w().click("file-change-1-1"));
  redraw();
  // Opening the file belongs to the file pane; the row hands it the path at line 1.
  const bool opened = model().panes.right == "file";
  const auto& notice = win_->root().view.notice;
  EXPECT_TRUE(opened || (notice && (*notice)->starts_with("Opening a file")))
      << "the press either opens the file or says why not: " << model().panes.right << " "
      << (notice ? **notice : "(no notice)");
}

// The card tells of the changes the pane it opens shows: once the session's changes are read, a
// file git holds unchanged (committed, put back, or never really written) leaves the card, and a
// turn none of whose files is held any more has no card.
TEST_F(WindowTurnChanges, TheCardNamesOnlyTheChangesThePaneShows) {
  model().session_diffs["ses_1"] = {
      app::DiffFileEntry{.path = "src/old.txt", .additions = 1, .deletions = 1}};
  redraw();
  ASSERT_TRUE(shown("file-change-1-0"));
  EXPECT_FALSE(shown("file-change-1-1"));
  EXPECT_TRUE(shown("view-changes-1"));
  model().session_diffs["ses_1"] = {};
  redraw();
  EXPECT_FALSE(shown("view-changes-1"));
  EXPECT_FALSE(shown("file-change-1-0"));
}

TEST_F(WindowTurnChanges, ARunningTurnHasNoCardUntilItEnds) {
  model().sessions[0].running = true;
  redraw();
  EXPECT_FALSE(shown("view-changes-1"));
  model().sessions[0].running = false;
  redraw();
  EXPECT_TRUE(shown("view-changes-1"));
}

TEST_F(WindowTurnChanges, CapturedCardInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open(ui::headless::Rendering::Pixels, appearance);
    auto frame = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/turn_changes_" + suffix + ".png", 48, 400);
    EXPECT_TRUE(frame.has_value()) << frame.error();
  }
}

}  // namespace
