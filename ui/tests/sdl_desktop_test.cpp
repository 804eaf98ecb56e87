#include "ui/src/platform/desktop.h"

#include "platform/tests/support/bus_fakes.h"
#include "ui/src/platform/file_dialog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace ui {
namespace {

namespace fs = std::filesystem;

// A folder on PATH holding stand-ins for the desktop programs, on a desktop without a session
// bus unless a test brings one.
class DesktopPrograms : public ::testing::Test {
 protected:
  // PATH is replaced, not extended, so a zenity or xdg-open installed on the machine is never
  // found. The scripts therefore name tools such as /bin/sleep by their full path.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv-desktop-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    setenv("PATH", dir_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    fs::remove_all(dir_);
  }
  // Writes an executable script that first stores its arguments, one to a line, in "<name>.args"
  // and then runs the body. Calling it again with the same name replaces the script, but the old
  // record stays until the new script runs or the test removes it.
  void program(const std::string& name, const std::string& body) {
    fs::path file = dir_ / name;
    std::ofstream(file) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '"
                        << (dir_ / (name + ".args")).string() << "'\n"
                        << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  // Gives an empty string when there is no record, so a test can also poll this to learn whether
  // the program has started.
  std::string args_of(const std::string& name) {
    std::ifstream in(dir_ / (name + ".args"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  std::string saved_path_;
  // Built before the members of a derived fixture, so a bus that such a fixture starts takes its
  // place afterwards.
  platform_test::ScopedBusAddress no_bus_{platform_test::kNoBusAddress};
};

// With no program on PATH the box cannot be shown. Once zenity is there, the line breaks, the tag
// and the ampersand must reach it unescaped, with --no-markup telling it to take them literally.
TEST_F(DesktopPrograms, AnErrorBoxThroughZenityShowsTheTextAsItStands) {
  const auto missing = show_error_dialog("Quelvarine", "no display");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), DesktopError::CannotShow);
  program("zenity", "exit 0");
  const std::string text = "Quelvarine could not open its window.\n\n<b>no</b> display & more";
  EXPECT_TRUE(show_error_dialog("Quelvarine", text).has_value());
  EXPECT_EQ(args_of("zenity"), "--error\n--no-markup\n--title=Quelvarine\n--text=" + text + "\n");
  program("zenity", "exit 255");
  EXPECT_FALSE(show_error_dialog("Quelvarine", text).has_value()) << "not shown";
}

TEST_F(DesktopPrograms, FileDialogsThroughZenity) {
  FileDialogOptions options;
  // Quotes, a semicolon and $HOME would be changed or run if the command passed through a shell;
  // the record below must show them untouched within one argument.
  options.title = "Attach \"files\"; rm -rf $HOME";
  options.multiple = true;
  options.filters = {{"Images", "*.png *.jpg"}};
  EXPECT_EQ(run_file_dialog(options), DialogResult(std::unexpected(DesktopError::CannotShow)));
  EXPECT_EQ(to_string(DesktopError::CannotShow), "cannot show");

  // Octal 037 is the \x1f given as --separator, a character hardly found in file names. Splitting
  // there keeps the blank in "a b.png" and the bar in "c|d.jpg", and the final newline is not part
  // of the last path.
  program("zenity", "printf '/tmp/a b.png\\037/tmp/c|d.jpg\\n'");
  auto chosen = run_file_dialog(options);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, (std::vector<fs::path>{"/tmp/a b.png", "/tmp/c|d.jpg"}));
  EXPECT_EQ(
      args_of("zenity"),
      "--file-selection\n--title=Attach \"files\"; rm -rf $HOME\n--separator=\x1f\n--multiple\n"
      "--file-filter=Images | *.png *.jpg\n");

  // Status 1 means the person cancelled, which is a successful answer with no paths; status 5
  // means that no dialog could be shown.
  program("zenity", "exit 1");
  EXPECT_EQ(run_file_dialog(FileDialogOptions{}), DialogResult(std::vector<fs::path>{}));
  program("zenity", "exit 5");
  EXPECT_EQ(run_file_dialog(FileDialogOptions{}),
            DialogResult(std::unexpected(DesktopError::CannotShow)));

  program("zenity", "printf '/srv/project\\n'");
  std::optional<DialogResult> answer;
  {
    FileDialogOptions folders;
    folders.directories = true;
    DialogRun run(folders, [&](DialogResult r) { answer = std::move(r); });
    // Waits at most 500 times 10 ms, about 5 s, for the run to finish by itself. The answer is
    // looked at only after the run is gone.
    for (int i = 0; i < 500 && !run.finished(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, DialogResult(std::vector<fs::path>{"/srv/project"}));
  EXPECT_NE(args_of("zenity").find("--directory\n"), std::string::npos);

  // A dialog the person never answers is closed when its run is dropped.
  program("zenity", "exec /bin/sleep 30");
  // The record of the folder dialog must go first, or the loop below would take it for a sign that
  // the new zenity has already started.
  fs::remove(dir_ / "zenity.args");
  answer.reset();
  {
    DialogRun run(FileDialogOptions{}, [&](DialogResult r) { answer = std::move(r); });
    for (int i = 0; i < 200 && args_of("zenity").empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Dropping a run still calls its callback, with CannotShow, before the destructor returns.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, DialogResult(std::unexpected(DesktopError::CannotShow)));
  answer.reset();
  {
    // Here the run is dropped at once, with no wait for the program to start, and the callback
    // must be called all the same.
    DialogRun run(FileDialogOptions{}, [&](DialogResult r) { answer = std::move(r); });
  }
  EXPECT_EQ(*answer, DialogResult(std::unexpected(DesktopError::CannotShow)));
}

TEST_F(DesktopPrograms, UrlsGoToTheOpenerAsOneArgumentAndItsFailureIsTold) {
  using Opened = std::expected<void, std::string>;
  EXPECT_EQ(open_url_and_wait("https://example.com"),
            Opened(std::unexpected("the desktop's opener (xdg-open) is not installed")));
  program("xdg-open", "");
  // The script prints each argument on a line of its own, so a URL split at its blank would show
  // as two lines, and a shell would have replaced $(id).
  std::string url = "https://example.com/a b?q=1&r=$(id)";
  EXPECT_EQ(open_url_and_wait(url), Opened());
  EXPECT_EQ(args_of("xdg-open"), url + "\n");
  // In turn: something the opener would read as an option, a text with no scheme, an empty scheme
  // and an empty string.
  for (const char* bad : {"--help", "no scheme", ":x", ""}) {
    EXPECT_EQ(open_url_and_wait(bad), Opened(std::unexpected("it is not a URL"))) << bad;
  }
  // The opener's own codes for what went wrong.
  const std::pair<std::string, std::string> failures[] = {
      {"exit 2", "it does not exist"},
      {"exit 3", "no application on this desktop opens it"},
      {"exit 4", "the application for it could not open it"},
      {"exit 9", "the desktop's opener ended with status 9"},
      {"kill -9 $$", "the desktop's opener stopped"},
      // Where the application failed, the opener's last words say why, as one short line.
      {"echo 'opening it' >&2; echo \"$0: 811: x-terminal-emulator: not found\" >&2; exit 4",
       "the application for it could not open it (x-terminal-emulator: not found)"},
      {"printf 'viewer: \\033[31mno\\tdisplay\\033[0m\\n\\n  \\n' >&2; exit 7",
       "the desktop's opener ended with status 7 (viewer:  [31mno display [0m)"},
      {"/usr/bin/head -c 300 /dev/zero | /usr/bin/tr '\\0' x >&2; exit 4",
       "the application for it could not open it (" + std::string(200, 'x') + "…)"},
      {"echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3",
       "no application on this desktop opens it"}};
  // The reason in brackets is the last line that is not blank, without the script's own "name:
  // line:" prefix. Control characters become blanks, so the escape and the tab in the viewer's
  // message each turn into one, and 300 x's are cut to 200 and an ellipsis. The opener's own "no
  // method available" message adds nothing to status 3 and is left out.
  for (const auto& [body, why] : failures) {
    program("xdg-open", body);
    EXPECT_EQ(open_url_and_wait("file:///tmp/x.txt"), Opened(std::unexpected(why))) << body;
  }
  // An application the opener leaves running keeps its standard error, and is not waited for.
  const fs::path held = dir_ / "held.pid";
  // The background sleep inherits the script's standard error, so reading that pipe to its end
  // would block for up to 600 s. The call has to return once the opener itself has ended. The
  // script stores the sleep's process id so that the test can find it.
  program("xdg-open", "/bin/sleep 600 & echo $! > '" + held.string() +
                          "'; echo 'viewer: no display' >&2; exit 4");
  EXPECT_EQ(
      open_url_and_wait("file:///tmp/x.txt"),
      Opened(std::unexpected("the application for it could not open it (viewer: no display)")));
  pid_t left = 0;
  std::ifstream(held) >> left;
  ASSERT_GT(left, 0);
  // Signal 0 delivers nothing and only asks whether the process exists.
  EXPECT_EQ(::kill(left, 0), 0) << "the application still runs";
  ::kill(left, SIGKILL);
}

// A descriptor the window holds open (its display's connection, a pipe of its own) is not the
// desktop program's, nor that of what the program starts in turn.
TEST_F(DesktopPrograms, TheOpenerAndTheErrorBoxGetNoneOfTheWindowsDescriptors) {
  constexpr int kHeld = 57;
  const int file = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(file, 0);
  // A descriptor made by dup2 does not have the close-on-exec flag, so a started program inherits
  // it unless whoever starts it prevents that.
  ASSERT_EQ(::dup2(file, kHeld), kHeld);
  ::close(file);
  // The script exits with 9 if it finds the descriptor among its own, which would make either call
  // below report a failure.
  const std::string body = "[ -e /proc/self/fd/" + std::to_string(kHeld) + " ] && exit 9; exit 0";
  program("xdg-open", body);
  program("zenity", body);
  EXPECT_EQ(open_url_and_wait("https://example.com"), (std::expected<void, std::string>()));
  EXPECT_EQ(show_error_dialog("Quelvarine", "x"), (std::expected<void, DesktopError>()));
  ::close(kHeld);
}

// The desktop's own chooser first, then the dialog programs in their order, then none.
class DialogRoads : public DesktopPrograms {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.error()) << *bus_.error();
    DesktopPrograms::SetUp();
  }
  // Asks for the same thing every time, so a different answer can only come from the choosers that
  // are present.
  DialogResult choose_folder() {
    FileDialogOptions folders;
    folders.title = "Open";
    folders.directories = true;
    return run_file_dialog(folders);
  }
  // Made before the search path names only the stand-ins; the session bus from then on.
  platform_test::PrivateSessionBus bus_;
};

TEST_F(DialogRoads, ThePortalFirstThenZenityThenKdialogThenNone) {
  using Answer = platform_test::FakeFileChooserPortal::Answer;
  using Paths = std::vector<fs::path>;
  program("zenity", "printf '/srv/zenity\\n'");
  program("kdialog", "printf '/srv/kde\\n'");
  {
    platform_test::FakeFileChooserPortal portal(Answer{0, {"file:///srv/portal"}});
    ASSERT_TRUE(portal.ready());
    EXPECT_EQ(choose_folder(), DialogResult(Paths{"/srv/portal"}));
  }
  // Both endings give an empty choice. Had the request gone on to the next chooser, zenity's
  // "/srv/zenity" would be the answer.
  for (unsigned ended : {1u, 2u}) {
    platform_test::FakeFileChooserPortal portal(Answer{ended, {}});
    ASSERT_TRUE(portal.ready());
    EXPECT_EQ(choose_folder(), DialogResult(Paths{})) << "cancelled or closed in the portal";
  }
  {
    // A chooser too old for folders leaves the choice to the program.
    platform_test::FakeFileChooserPortal too_old(Answer{0, {"file:///srv/portal"}}, 2);
    ASSERT_TRUE(too_old.ready());
    // The missing record proves that none of the three portal answers above started zenity as
    // well.
    EXPECT_FALSE(fs::exists(dir_ / "zenity.args")) << "no program while the portal answers";
    EXPECT_EQ(choose_folder(), DialogResult(Paths{"/srv/zenity"}));
  }
  // The fake portal is gone from the bus now, so this round tests an absent portal, not one that
  // is too old.
  fs::remove(dir_ / "zenity.args");
  EXPECT_EQ(choose_folder(), DialogResult(Paths{"/srv/zenity"}));
  EXPECT_EQ(args_of("zenity"), "--file-selection\n--title=Open\n--separator=\x1f\n--directory\n");
  fs::remove(dir_ / "zenity");
  EXPECT_EQ(choose_folder(), DialogResult(Paths{"/srv/kde"}));
  EXPECT_EQ(args_of("kdialog"), "--title=Open\n--getexistingdirectory\n");
  fs::remove(dir_ / "kdialog");
  EXPECT_EQ(choose_folder(), DialogResult(std::unexpected(DesktopError::CannotShow)));
}

TEST_F(DialogRoads, FilesThroughKdialogAndARunDroppedWhileThePortalAsks) {
  program("kdialog", "printf '/tmp/a b.png\\n/tmp/c.jpg\\n'");
  FileDialogOptions files;
  files.title = "Attach";
  files.multiple = true;
  files.start = "/tmp";
  files.filters = {{"Images", "*.png *.jpg"}, {"Text", "*.txt"}};
  EXPECT_EQ(run_file_dialog(files),
            DialogResult(std::vector<fs::path>{"/tmp/a b.png", "/tmp/c.jpg"}));
  // kdialog wants the patterns before the bar and the name after it, the reverse of zenity's
  // filter. With --separate-output it prints one path per line.
  EXPECT_EQ(args_of("kdialog"),
            "--title=Attach\n--getopenfilename\n/tmp\n*.png *.jpg|Images\n*.txt|Text\n--multiple\n"
            "--separate-output\n");

  // Given no answer, this portal leaves the request open, so the run is still waiting when it is
  // dropped.
  platform_test::FakeFileChooserPortal waiting(std::nullopt);
  ASSERT_TRUE(waiting.ready());
  fs::remove(dir_ / "kdialog.args");
  std::optional<DialogResult> answer;
  {
    DialogRun run(files, [&](DialogResult r) { answer = std::move(r); });
    // Dropping the run before the request had arrived would leave no dialog to close, so the test
    // waits for it first.
    ASSERT_EQ(waiting.wait_for_requests(1).size(), 1u);
  }
  EXPECT_EQ(answer, DialogResult(std::unexpected(DesktopError::CannotShow)));
  EXPECT_TRUE(waiting.wait_for_close()) << "the portal's dialog is closed";
  EXPECT_FALSE(fs::exists(dir_ / "kdialog.args")) << "and no program is asked after it";
}

TEST(Desktop, AppearanceFromTheDesktopSetting) {
  const char* saved_theme = std::getenv("GTK_THEME");
  std::string theme = saved_theme ? saved_theme : "";
  fs::path config = fs::temp_directory_path() / ("qv-appearance-" + std::to_string(::getpid()));
  fs::create_directories(config / "gtk-3.0");
  const char* saved_xdg = std::getenv("XDG_CONFIG_HOME");
  std::string xdg = saved_xdg ? saved_xdg : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // GTK_THEME overrides the settings file, as the check after the loop shows: the last file
  // written says light, yet the variable gives dark. It has to be unset while the files are
  // tested.
  unsetenv("GTK_THEME");
  struct Case {
    const char* settings;
    Appearance expected;
  } cases[] = {
      {"", Appearance::Light},
      {"[Settings]\ngtk-application-prefer-dark-theme=1\n", Appearance::Dark},
      {"[Settings]\ngtk-theme-name = Adwaita-dark\n", Appearance::Dark},
      {"[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=0\n",
       Appearance::Light},
  };
  for (const Case& c : cases) {
    std::ofstream(config / "gtk-3.0" / "settings.ini") << c.settings;
    EXPECT_EQ(desktop_appearance(), c.expected) << c.settings;
  }
  setenv("GTK_THEME", "Adwaita:dark", 1);
  EXPECT_EQ(desktop_appearance(), Appearance::Dark);
  // The pointer is used only to tell unset from empty; the value comes from the copy, since setenv
  // may have invalidated what getenv returned.
  if (saved_theme)
    setenv("GTK_THEME", theme.c_str(), 1);
  else
    unsetenv("GTK_THEME");
  if (saved_xdg)
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(config);
}

}  // namespace
}  // namespace ui
