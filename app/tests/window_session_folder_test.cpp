// Opening a project folder in the window against the stand-in engine, as a person does: the
// folder dialog's answer, or a path typed with the keys into the field that stands in for a
// dialog the desktop lacks, a relative one taken beside the project in view. Neither depends on
// the folder the application was started from, which may be gone. The folder opened is the one
// worked in: a session of another folder leaves the view, and a new session there starts from
// the empty state under the engine's default title. The field shows wherever it is opened from:
// in a window too narrow for the sidebar beside a side pane, over the window's corner.
#include "app/src/core/changes_state.h"
#include "app/src/core/root.h"
#include "app/src/model/session_title.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;

class WindowSessionFolder : public apptest::StandinWindow {
 protected:
  void SetUp() override {
    StandinWindow::SetUp();
    fs::create_directories(project_ / "sub");
    fs::create_directories(second_);
    qvtest::write_file(project_ / "notes.txt", "not a folder\n");
  }
  void TearDown() override {
    if (!started_in_.empty()) (void)::chdir(started_in_.c_str());
    StandinWindow::TearDown();
  }
  ui::headless::TestWindow& w() { return win_->window(); }
  const app::AppModel& model() { return win_->model(); }
  bool shown(const std::string& id) {
    win_->draw();
    return w().bounds(id).has_value();
  }
  // The application runs from a folder that is deleted under it.
  void run_from_a_deleted_folder() {
    started_in_ = fs::current_path();
    const fs::path gone = home_.path() / "gone";
    fs::create_directories(gone);
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    fs::remove(gone);
    std::error_code error;
    (void)fs::current_path(error);
    ASSERT_TRUE(error) << "the process's folder is gone";
  }
  // Each character as the key that types it.
  void type_keys(std::string_view text) {
    for (char ch : text) w().keystrokes(ch == ' ' ? "space" : std::string(1, ch));
  }
  // The typed-path field, as the desktop without a folder dialog offers it.
  void open_folder_field() {
    ASSERT_TRUE(w().click("open-folder"));
    ASSERT_TRUE(win_->pump_until([&] { return shown("open-folder-card"); }));
  }
  void clear_field() { w().keystrokes("ctrl-a backspace"); }
  bool working_in(const fs::path& folder) {
    const std::string canonical = fs::weakly_canonical(folder).string();
    return win_->pump_until([&] {
      const auto& notice = win_->root().view.notice;
      return model().active_project == canonical && notice &&
             **notice == "Working in " + folder.filename().string();
    });
  }
  std::string hint() {
    const auto& field = win_->root().changes->folder_field;
    return field && field->message ? *field->message : "";
  }

  fs::path second_ = home_.path() / "second";
  fs::path started_in_;
};

TEST_F(WindowSessionFolder, TheDialogsAnswerOpensTheFolderWhateverFolderTheAppRunsFrom) {
  open_window();
  run_from_a_deleted_folder();
  win_->test_app().platform().scripted_answers.push_back(std::vector<fs::path>{second_});
  ASSERT_TRUE(w().click("open-folder"));
  ASSERT_TRUE(working_in(second_));
  EXPECT_EQ(model().projects.front().path, fs::weakly_canonical(second_).string());
  ASSERT_EQ(win_->test_app().platform().prompts.size(), 1u);
  EXPECT_TRUE(win_->test_app().platform().prompts[0].directories);
  EXPECT_FALSE(win_->test_app().platform().prompts[0].files);
}

TEST_F(WindowSessionFolder, ATypedRelativePathIsTakenBesideTheActiveProject) {
  open_window(ui::headless::Rendering::Pixels);
  run_from_a_deleted_folder();
  open_folder_field();
  EXPECT_EQ(hint(), "No folder dialog here: type a path");
  clear_field();
  // Refusals stay in the field, which keeps the keyboard for the next try.
  struct Refused {
    std::string typed;
    std::string hint;
  };
  for (const Refused& r : {Refused{"missing", "Cannot open missing: No such file or directory"},
                           Refused{"notes.txt", "notes.txt is not a folder"}}) {
    type_keys(r.typed);
    w().keystrokes("enter");
    ASSERT_TRUE(win_->pump_until([&] { return hint() == r.hint; })) << r.typed << ": " << hint();
    EXPECT_EQ(model().active_project, project_.string());
    if (r.typed == "notes.txt") write_frames("folder-field-refused");
    clear_field();
  }
  type_keys("sub");
  w().keystrokes("enter");
  ASSERT_TRUE(working_in(project_ / "sub"));
  EXPECT_FALSE(win_->root().changes->folder_field) << "the field closes once the folder is open";

  // And from there a path that climbs back out of it; the field starts at the folder's parent.
  open_folder_field();
  clear_field();
  type_keys("../../second");
  w().keystrokes("enter");
  ASSERT_TRUE(working_in(second_));
}

TEST_F(WindowSessionFolder, TheFolderOpenedIsTheOneWorkedInAndANewSessionStartsEmptyThere) {
  const std::string old = titled_session("Work in the first folder");
  open_window(ui::headless::Rendering::Pixels);
  ASSERT_TRUE(win_->pump_until([&] { return shown("session-" + old); }));
  ASSERT_TRUE(w().click("session-" + old));
  ASSERT_TRUE(win_->pump_until([&] { return model().active_session_id == old; }));

  win_->test_app().platform().scripted_answers.push_back(std::vector<fs::path>{second_});
  ASSERT_TRUE(w().click("open-folder"));
  ASSERT_TRUE(working_in(second_));
  EXPECT_FALSE(model().active_session_id) << "the first folder's session leaves the view";
  const std::string second = fs::weakly_canonical(second_).string();
  EXPECT_EQ(app::rail_folder(model()), second);
  ASSERT_TRUE(shown("empty-title"));
  EXPECT_TRUE(shown("start-chip-0"));
  write_frames("folder-opened");

  // A new session of the folder: the engine names it with its default title, shown as such, and
  // its centre is the empty state until a prompt goes.
  ASSERT_TRUE(w().click("composer"));
  w().keystrokes("ctrl-n");
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& id = model().active_session_id;
    return id && *id != old && shown("session-" + *id);
  }));
  const std::string made = *model().active_session_id;
  const auto entry = std::ranges::find(model().sessions, made, &app::SessionEntry::id);
  ASSERT_NE(entry, model().sessions.end());
  EXPECT_EQ(entry->directory, second);
  EXPECT_TRUE(entry->title.starts_with("New session - ")) << entry->title;
  EXPECT_EQ(app::display_session_title(entry->title), "New session");
  ASSERT_TRUE(win_->pump_until([&] { return shown("empty-title"); }));
  EXPECT_TRUE(shown("start-chip-3"));
  write_frames("new-session-empty");
  EXPECT_EQ(app::rail_folder(model()), second);
}

TEST_F(WindowSessionFolder, TheFieldOpenedBesideASidePaneIsShownAndTakesWhatIsTyped) {
  open_window(ui::headless::Rendering::Pixels);
  w().platform_window().resize({ui::px(900), ui::px(820)});
  win_->draw();
  ASSERT_TRUE(w().click("tasks-toggle"));
  win_->draw();
  ASSERT_EQ(model().panes.right, "tasks");
  ASSERT_FALSE(shown("open-folder")) << "the sidebar gave way to the pane";
  w().keystrokes("ctrl-k");
  type_keys("Open folder");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return shown("open-folder-card"); }));
  clear_field();
  type_keys("sub");
  win_->draw();
  const auto& field = win_->root().changes->folder_field;
  ASSERT_TRUE(field);
  EXPECT_EQ(app::text_field_text(field->field, w().app()), "sub");
  EXPECT_EQ(model().composer.text, "") << "nothing typed lands in the composer";
  EXPECT_TRUE(shown("open-folder-field"));
  EXPECT_EQ(model().panes.right, "tasks") << "the pane stays";
  EXPECT_FALSE(shown("open-folder")) << "the field floats where the sidebar would be";
  write_frames("folder-field-narrow");
  w().keystrokes("enter");
  ASSERT_TRUE(working_in(project_ / "sub"));
}

}  // namespace
