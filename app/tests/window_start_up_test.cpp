// The window as start-up opens it, before and without an engine: the frame, the toolbar's
// engine status, the root commands' answers and the notices that hide by themselves.
#include "app/src/core/media_view_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/panic_hook.h"
#include "app/src/core/run_command.h"
#include "app/src/core/start_up_steps.h"
#include "app/src/dictation/audio_host.h"
#include "app/src/media/attachments.h"
#include "app/src/model/session_title.h"
#include "app/src/views/root_view.h"
#include "app/tests/support/dictation_host.h"
#include "app/tests/support/media_fixtures.h"
#include "app/tests/support/window_app.h"
#include "app/tests/support/writer_processes.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/ui.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Checks run from the outside in: a test sends a key press, click, message or root command to a
// headless window, lets it settle, then reads the model, the view state or the bounds of drawn
// elements. The fixture keeps one WindowApp on a temporary project, and its helpers enter the root
// entity through update, because commands and notices need the Context handed out there. Tests
// about settings build their own WindowApp instead, since the folder has to be prepared before the
// window's constructor runs. The remaining tests call the title, label, project-pruning and
// message helpers directly.
class WindowStartUp : public ::testing::Test {
 protected:
  // gtest calls this on a finished fixture, so win_ already exists; it makes sure the project
  // folder is there before a test body writes into it.
  void SetUp() override { std::filesystem::create_directories(project_); }

  // The command is moved into the call, so the caller's copy is spent afterwards. The answer
  // leaves the lambda through a captured reference, which works because update runs the lambda
  // before it returns.
  json::Value dispatch(app::RootCommand command) {
    json::Value result;
    auto entity = ui::root_view<app::Root>(win_->window().window());
    (void)entity->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      result = app::dispatch_command(r, std::move(command), win_->window().window(), cx);
    });
    return result;
  }
  // Goes straight to show_notice, so a test can time a notice without first provoking a failure
  // that would raise one.
  void notice(std::string text) {
    auto entity = ui::root_view<app::Root>(win_->window().window());
    (void)entity->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      app::show_notice(r, std::move(text), cx);
    });
  }
  // Copies the text out, so a comparison holds its own value while the view's notice may be
  // replaced or cleared. No notice becomes nullopt, which lets a test compare both cases with one
  // ==.
  std::optional<std::string> shown_notice() {
    const auto& n = win_->root().view.notice;
    return n ? std::optional<std::string>(**n) : std::nullopt;
  }

  // The order of these three members matters: each one is built from the one before, and
  // destruction runs backwards, so the window is gone before its temporary folder is removed.
  qvtest::TempDir home_;
  std::filesystem::path project_ = home_.path() / "project";
  // Optional so that a test can drop the window and open a fresh one on the same project.
  std::optional<apptest::WindowApp> win_{std::in_place, project_,
                                         ui::headless::Rendering::Recorded};
};

TEST_F(WindowStartUp, OpensTheFrameAndShowsTheEngineStateInTheToolbar) {
  auto& w = win_->window();
  EXPECT_EQ(w.window().viewport_size().width, ui::px(1280));
  EXPECT_EQ(w.window().viewport_size().height, ui::px(820));
  ASSERT_TRUE(w.bounds("sidebar"));
  EXPECT_EQ(w.bounds("sidebar")->size.width, ui::px(284));
  ASSERT_TRUE(w.bounds("toolbar"));
  ASSERT_TRUE(w.bounds("transcript"));
  // The transcript may not start left of the sidebar's right edge: the sidebar is 284 px wide, so
  // x must be at least 284.
  EXPECT_GE(w.bounds("transcript")->origin.x, ui::px(284));
  EXPECT_EQ(win_->model().projects.front().path, project_.string());
  EXPECT_EQ(app::engine_status_text(win_->model()), "Starting quelvarine…");
  EXPECT_TRUE(w.bounds("engine-status"));
  EXPECT_EQ(app::active_session_title(win_->model()), "New session");

  // The failure arrives as a posted message, so the status changes once the window has handled it;
  // the wait below comes before the texts are compared.
  win_->post(app::message::ServerFailed{"the engine is missing", std::nullopt});
  ASSERT_TRUE(
      win_->pump_until([&] { return win_->model().server.status == app::ServerStatus::Error; }));
  EXPECT_EQ(app::engine_status_text(win_->model()), "Server error: the engine is missing");
  EXPECT_TRUE(w.bounds("engine-status"));

  // The sidebar hides and comes back through the toolbar.
  ASSERT_TRUE(w.click("collapse-sidebar"));
  // A click changes state, while bounds describe a drawn frame. Without a new frame the sidebar's
  // old box would still be found.
  win_->draw();
  EXPECT_FALSE(w.bounds("sidebar"));
  ASSERT_TRUE(w.click("expand-sidebar"));
  win_->draw();
  EXPECT_TRUE(w.bounds("sidebar"));
}

// Right after start the keyboard is on the window itself: typing goes to the composer, and so
// does a paste, as it does in the composer's field: a text is typed, copied files and a picture
// are attached, and a paste that cannot be read says so.
TEST_F(WindowStartUp, APasteBeforeAnyClickGoesToTheComposer) {
  // The stream in the next statement is a temporary that closes when the statement ends, so the
  // file is complete before any paste refers to it.
  const std::filesystem::path notes = project_ / "notes.txt";
  { std::ofstream(notes) << "remember the milk\n"; }
  const std::string png = apptest::png_bytes(20, 10);
  // One row gives the clipboard and the whole expected outcome: text, attachments and notice. An
  // empty field is a claim too, namely that the paste left that place untouched.
  struct Case {
    const char* what;
    ui::ClipboardItem clipboard;
    std::string typed;
    // Compared with starts_with, because the picture row fixes its name no further than "Pasted
    // image ".
    std::vector<std::string> attached;  // the names' starts
    std::optional<std::string> notice;
  };
  // The clipboard's fields are filled by position: text, picture, the reason a read failed, and
  // the URL list of copied files. The third row carries its URL as plain text after a "copy" line,
  // and must still end as one attachment with nothing typed.
  const Case cases[] = {
      {"a text", {"pasted text", std::nullopt}, "pasted text", {}, std::nullopt},
      {"copied files",
       {std::nullopt, std::nullopt, {}, *app::file_url_for_path(notes.string()) + "\r\n"},
       "",
       {"notes.txt"},
       std::nullopt},
      {"a file manager's text of file URLs",
       {"copy\n" + *app::file_url_for_path(notes.string()), std::nullopt},
       "",
       {"notes.txt"},
       std::nullopt},
      {"a picture",
       {std::nullopt, ui::ClipboardImage{"png", {png.begin(), png.end()}}},
       "",
       {"Pasted image "},
       std::nullopt},
      {"a clipboard that cannot be read",
       {std::nullopt, std::nullopt, "the owner stopped sending its text"},
       "",
       {},
       "Could not paste: the owner stopped sending its text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new window, so no text, attachment or notice carries over and no earlier
    // click has moved the keyboard focus.
    win_.reset();
    win_.emplace(project_, ui::headless::Rendering::Recorded);
    win_->test_app().platform().write_clipboard(c.clipboard);
    win_->window().keystrokes("ctrl-v");
    // Attaching goes on after the key press, so the wait needs the expected count, an empty list
    // of attachments under way and the expected notice together. It is an ASSERT because the loop
    // further down indexes attachments by the expected count.
    ASSERT_TRUE(win_->pump_until([&] {
      const app::AppModel& model = win_->model();
      return model.composer.attachments.size() == c.attached.size() &&
             win_->root().view.media->attaching.empty() && shown_notice() == c.notice;
    }));
    // For the file rows this expects an empty text, which shows that a URL was attached and not
    // typed as well.
    EXPECT_EQ(win_->model().composer.text, c.typed);
    for (std::size_t i = 0; i < c.attached.size(); ++i)
      EXPECT_TRUE(win_->model().composer.attachments[i].name.starts_with(c.attached[i]))
          << win_->model().composer.attachments[i].name;
  }
}

TEST_F(WindowStartUp, CommandsAnswerOkOrOnePlainSentence) {
  // The array is not const, because each command is moved out of its row when it is dispatched.
  struct Case {
    app::RootCommand command;
    const char* answer;
  } cases[] = {
      {app::command::Fail{"group name is empty"}, R"({"ok":false,"error":"group name is empty"})"},
      {app::command::Unsupported{"zoom"}, R"({"ok":false,"error":"unsupported action: zoom"})"},
      {app::command::OpenSession{"ses_nowhere"},
       R"({"ok":false,"error":"no such session: ses_nowhere"})"},
      {app::command::DeleteSession{"ses_nowhere", true},
       R"({"ok":false,"error":"server not ready"})"},
      {app::command::RunPaletteEntry{"nowhere"},
       R"({"ok":false,"error":"no such palette item: nowhere"})"},
      {app::command::StopDictation{}, R"({"ok":true})"},
      {app::command::SetRailVisible{false}, R"({"ok":true})"},
      {app::command::CloseSplit{}, R"({"ok":true})"},
  };
  for (auto& c : cases) {
    // Taken as a string before the command is moved away; the failure message below still needs it
    // afterwards.
    const std::string kind(app::root_command_kind(c.command));
    // Comparing the written JSON also fixes the order of the keys, "ok" before "error", and that a
    // success carries no other field.
    EXPECT_EQ(json::write(dispatch(std::move(c.command))), c.answer) << kind;
  }
  // An ok answer alone would not prove that anything happened; this checks that
  // SetRailVisible{false} reached the model.
  EXPECT_FALSE(win_->model().panes.rail);
}

// On the test clock the first notice appears at 0 s and the second at 1 s. At 3 s the second is 2
// s old and must still show; at 3.6 s it is 2.6 s old and must be gone. A notice therefore
// outlasts 2 s but not 2.6 s, and a leftover timer of the first one would have fired before the
// check at 3 s.
TEST_F(WindowStartUp, ANoticeHidesAfterItsFullTimeAndANewOneRestartsIt) {
  notice("first");
  win_->test_app().advance_clock(1s);
  notice("second");
  win_->test_app().advance_clock(2s);
  EXPECT_EQ(shown_notice(), "second") << "the first notice's timer must not hide the second";
  EXPECT_TRUE(win_->window().bounds("notice"));
  win_->test_app().advance_clock(600ms);
  EXPECT_EQ(shown_notice(), std::nullopt);
  EXPECT_FALSE(win_->window().bounds("notice"));

  // A control's failure shows the same way: dictation on a machine without a microphone.
  app::use_audio_host(apptest::fed_audio_host({.device = false}));
  ASSERT_TRUE(win_->window().click("dictation"));
  EXPECT_TRUE(win_->pump_until([&] { return shown_notice() == "No microphone available"; }));
  // The audio host is set through a free function and not through the fixture, so it is put back
  // here or it would outlive this test.
  app::use_audio_host(nullptr);
}

TEST(WindowTexts, SessionTitlesNamesAndTheThreadThatStopsTheEngine) {
  // A default title is shortened just when its tail is a complete timestamp. The fourth row lacks
  // the final Z and the fifth has a space in place of the T, so both are shown unchanged, as is a
  // title a person chose.
  struct Title {
    const char* title;
    const char* shown;
  } titles[] = {
      {"", "Untitled"},
      {"New session - 2026-01-02T03:04:05.678Z", "New session"},
      {"Child session - 2026-01-02T03:04:05.678Z", "Child session"},
      {"New session - 2026-01-02T03:04:05.678", "New session - 2026-01-02T03:04:05.678"},
      {"New session - 2026-01-02 03:04:05.678Z", "New session - 2026-01-02 03:04:05.678Z"},
      {"Fix the build", "Fix the build"},
  };
  for (const auto& t : titles) EXPECT_EQ(app::display_session_title(t.title), t.shown) << t.title;

  // A null first value passes the choice on to the second, but an empty one does not: (nullptr,
  // "bob") gives "Bob", while ("", "bob") further down gives "You".
  EXPECT_EQ(app::user_label_from("ada", "bob"), "Ada");
  EXPECT_EQ(app::user_label_from(nullptr, "bob"), "Bob");
  EXPECT_EQ(app::user_label_from("", ""), "You");
  EXPECT_EQ(app::user_label_from(nullptr, nullptr), "You");
  // The first character by Unicode's rules; the chosen value empty gives "You".
  EXPECT_EQ(app::user_label_from(nullptr, "\xc3\xa9mile"), "\xc3\x89mile");
  // The sharp s becomes two letters in upper case, so capitalising may lengthen the text; swapping
  // one character for one other would not pass.
  EXPECT_EQ(app::user_label_from("\xc3\x9f", nullptr), "SS");
  EXPECT_EQ(app::user_label_from("", "bob"), "You");
  // A lone 0xFF byte is not valid UTF-8 and counts as if the value were absent: the second value
  // is used, and with none there the label is "You".
  EXPECT_EQ(app::user_label_from("\xff", "bob"), "Bob");
  EXPECT_EQ(app::user_label_from("\xff", nullptr), "You");

  EXPECT_EQ(app::current_thread_name(), "main") << "gtest runs on the process's first thread";
  // The decision goes by the thread's name: "main" stops the engine, while a named worker and a
  // thread without a name do not.
  EXPECT_TRUE(app::failure_stops_engine("main"));
  EXPECT_FALSE(app::failure_stops_engine("engine_starter"));
  EXPECT_FALSE(app::failure_stops_engine(""));
}

// Start-up with a settings file that cannot be read: the window opens (a FIFO does not hold it
// up), says where the file was kept, and saves the next change in its place; when the file cannot
// be kept aside, the window says that changes are not saved and nothing is written over it.
TEST(WindowStartUpSettings, AFileThatCannotBeReadIsKeptAsideAndTheWindowSaysSo) {
  // Both outcomes run through the same steps; they differ in whether the name "settings.json.bad"
  // is free to take the unreadable file.
  for (bool keepable : {true, false}) {
    qvtest::TempDir home;
    // Points the settings folder into the temporary home before the window is built, so the test
    // neither reads nor changes the settings of whoever runs it.
    qvtest::ScopedEnv env{{"XDG_CONFIG_HOME", (home / "config").string()}};
    const auto folder = home / "config" / "quelvarine-desktop";
    std::filesystem::create_directories(folder);
    // Opening a FIFO for reading normally blocks until a writer appears, so start-up code that
    // simply opened the file would hang here.
    ASSERT_EQ(::mkfifo((folder / "settings.json").c_str(), 0600), 0);
    // A directory with something in it occupies the name: a rename cannot put a FIFO over a
    // directory, and a plain remove does not delete one that is not empty.
    if (!keepable) std::filesystem::create_directories(folder / "settings.json.bad" / "inside");
    std::filesystem::create_directories(home / "project");
    // Start-up's output to stderr is caught and dropped, which keeps it out of the test log; the
    // check is on what the window itself says.
    testing::internal::CaptureStderr();
    apptest::WindowApp win(home / "project", ui::headless::Rendering::Recorded,
                           ui::Appearance::Light, /*read_settings=*/true);
    testing::internal::GetCapturedStderr();
    const auto& notice = win.root().view.notice;
    ASSERT_TRUE(notice) << keepable;
    if (keepable)
      EXPECT_EQ(**notice, "Your settings could not be read in full; they were kept as " +
                              (folder / "settings.json.bad").string());
    else
      EXPECT_NE((*notice)->find("changes are not saved"), std::string::npos) << **notice;

    auto entity = ui::root_view<app::Root>(win.window().window());
    (void)entity->update(win.test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      // Creating a group changes the settings, which gives the saver something to write.
      app::dispatch_command(r, app::command::CreateGroup{"Work"}, win.window().window(), cx);
    });
    // Saving finishes outside this call, so the files are looked at after the wait. The wait must
    // succeed in the second round too, where the settings file is left alone.
    ASSERT_TRUE(win.root().settings->wait_written(std::chrono::seconds(10)));
    if (keepable) {
      // Read back from disk and not from the model, so it proves that a readable file now stands
      // where the FIFO was.
      EXPECT_EQ(app::load_settings(folder / "settings.json").groups.size(), 1u);
      // The kept entry is still a FIFO, so the file itself was moved aside, not copied into a new
      // regular file.
      EXPECT_EQ(std::filesystem::status(folder / "settings.json.bad").type(),
                std::filesystem::file_type::fifo);
    } else {
      // A save that replaced the file would have left a regular one here; the type shows that it
      // did not.
      EXPECT_EQ(std::filesystem::status(folder / "settings.json").type(),
                std::filesystem::file_type::fifo);
    }
  }
}

// A copy of the application killed while it saved left its temporary files beside its own; the
// next start removes them, and leaves the one of a copy that still runs.
TEST(WindowStartUpSettings, TheTemporaryFilesOfACopyThatIsGoneAreRemovedAtStart) {
  qvtest::TempDir home;
  qvtest::ScopedEnv env{{"XDG_CONFIG_HOME", (home / "config").string()}};
  const auto folder = home / "config" / "quelvarine-desktop";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(home / "project");
  // Declared before the window and alive to the end of the test, so its process id belongs to a
  // running process while start-up cleans the folder.
  const apptest::RunningProcess other_copy;
  ASSERT_GT(other_copy.pid(), 0);
  const std::string gone = std::to_string(apptest::gone_process_pid());
  // The four names carry the process id at different places: after the first dot in three of them,
  // and after "settings.json." in the last. The clean-up has to find it in each form.
  const std::vector<std::string> left = {
      "settings." + gone + "-1.json.tmp",
      "schedules." + gone + "-2.json.tmp",
      "remote-device-id." + gone + "-3.tmp",
      "settings.json." + gone + "-4.bad.tmp",
  };
  // Differs from the first name above in nothing but the process id, so the name's shape alone
  // cannot decide which file goes.
  const std::string running = "settings." + std::to_string(other_copy.pid()) + "-1.json.tmp";
  for (const std::string& name : left) qvtest::write_file(folder / name, "{");
  qvtest::write_file(folder / running, "{");
  // The clean-up is part of building the window, so the files are planted before this line and
  // checked right after it, without pumping events.
  apptest::WindowApp win(home / "project", ui::headless::Rendering::Recorded, ui::Appearance::Light,
                         /*read_settings=*/true);
  for (const std::string& name : left) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
  EXPECT_TRUE(std::filesystem::exists(folder / running));
}

TEST(StartUpSteps, SavedProjectsArePrunedToFoldersWorthOpening) {
  qvtest::TempDir home;
  namespace fs = std::filesystem;
  const fs::path kept = home.path() / "kept", later = home.path() / "later";
  const fs::path application = home.path() / "Quelvarine.app", system = home.path() / "Windows";
  for (const fs::path& folder : {kept, later, application / "inside", system / "System32"})
    fs::create_directories(folder);
  qvtest::write_file(home.path() / "a-file", "x");
  fs::create_directory_symlink(kept, home.path() / "link");
  // The first five are to be dropped: a missing path, a plain file, the root, and one folder
  // inside each of the two excluded ones. The last three stay.
  const std::vector<std::string> saved = {
      (home.path() / "gone").string(),
      (home.path() / "a-file").string(),
      "/",
      (application / "inside").string(),
      (system / "System32").string(),
      kept.string(),
      (home.path() / "link").string(),
      later.string(),
  };
  // The survivors keep their saved order and spelling. The link points to the same folder as the
  // first entry, yet it is neither resolved nor dropped as a duplicate.
  EXPECT_EQ(
      app::prune_saved_projects(saved, application, system),
      (std::vector<std::string>{kept.string(), (home.path() / "link").string(), later.string()}));
  EXPECT_EQ(
      app::prune_saved_projects({(application / "inside").string()}, std::nullopt, std::nullopt),
      (std::vector<std::string>{(application / "inside").string()}))
      << "no folder known, none left out for it";
  // A folder whose name only begins like the application's is not inside it.
  fs::create_directories(home.path() / "Quelvarine.apps");
  EXPECT_EQ(
      app::prune_saved_projects({(home.path() / "Quelvarine.apps").string()}, application, system)
          .size(),
      1u);
}

TEST(StartUpSteps, TheAutomationLineAndTheWindowErrorText) {
  EXPECT_EQ(app::automation_hook_line("/tmp/hook.sock"),
            "automation: not listening on /tmp/hook.sock: the hook is a Unix socket, which this "
            "platform lacks");
  EXPECT_EQ(app::automation_hook_line(""),
            "automation: not listening on : the hook is a Unix socket, which this platform lacks")
      << "set but empty still counts";
  // Null means that no socket was asked for, so there is no line at all, unlike the empty path
  // above.
  EXPECT_FALSE(app::automation_hook_line(nullptr));
  EXPECT_FALSE(app::automation_hook_line("\xff\xfe")) << "not valid Unicode";
  // Three forms that a loose decoder would accept: C0 AF spells "/" in two bytes, ED A0 80 is
  // U+D800, and F4 90 80 80 is U+110000, one past the last code point.
  for (const char* malformed : {"/tmp/\xc0\xaf", "/tmp/\xed\xa0\x80", "/tmp/\xf4\x90\x80\x80"})
    EXPECT_FALSE(app::automation_hook_line(malformed))
        << "an overlong form, a surrogate, past U+10FFFF";
  EXPECT_EQ(app::window_error_text("no display: cannot connect"),
            "Quelvarine could not open its window.\n\nno display: cannot connect");
}

}  // namespace
