// Reading settings.json: defaults, the reading rules of each member, and the copy kept of a file
// that did not read in full.
#include "app/src/settings/settings_file.h"
#include "app/tests/support/not_a_file.h"
#include "quelvarine/tests/support/test_env.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Feeds settings texts and odd file system objects to the loader and checks three outcomes: the
// values read, whether settings.json.bad was left beside the original, and whether later saves are
// allowed. Tests about values go through load_text, which returns the settings together with the
// fate of the copy. Tests about the notice and the savable flag call read_settings_file directly.
// Files live in a temporary folder made for the case, so no case sees another's copy.
struct Loaded {
  app::SettingsFile file;
  bool kept_bad_copy = false;
};

// Writes the text to a new folder, loads it and notes whether a copy appeared. The folder is local
// to this function, so the copy must be looked at before returning. A copy that exists must equal
// the input byte for byte, which is checked here for all callers.
Loaded load_text(std::string_view text) {
  qvtest::TempDir dir;
  qvtest::write_file(dir / "settings.json", text);
  Loaded out{app::load_settings(dir / "settings.json")};
  out.kept_bad_copy = std::filesystem::exists(dir / "settings.json.bad");
  if (out.kept_bad_copy) { EXPECT_EQ(qvtest::read_file(dir / "settings.json.bad"), text); }
  return out;
}

// A missing file is the first start: plain defaults, intro still to be shown, and no copy because
// there was nothing to keep.
TEST(LoadSettings, WithoutAFileGivesTheDefaultsAndTheIntroUnseen) {
  qvtest::TempDir dir;
  const app::SettingsFile file = app::load_settings(dir / "settings.json");
  EXPECT_EQ(file, app::SettingsFile{});
  EXPECT_FALSE(file.intro_seen);
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.bad"));
}

TEST(LoadSettings, TextThatIsNoObjectGivesTheDefaultsWithTheIntroSeenAndIsKept) {
  // The only difference from plain defaults is intro_seen. A file that was there, even one with
  // unusable JSON, counts as a sign of an earlier start, so the intro is not shown again.
  app::SettingsFile defaults_seen;
  defaults_seen.intro_seen = true;
  for (std::string_view text :
       {"[]", "null", "not json", R"({"theme": "dark"} trailing)", "\"x\""}) {
    Loaded l = load_text(text);
    EXPECT_EQ(l.file, defaults_seen) << text;
    EXPECT_TRUE(l.kept_bad_copy) << text;
  }
  // An empty object is valid, so it gives the same settings as the bad texts above but leaves no
  // copy. Whitespace around it is accepted too.
  Loaded empty = load_text("{}");
  EXPECT_EQ(empty.file, defaults_seen);
  EXPECT_FALSE(empty.kept_bad_copy);
  Loaded spaced = load_text(" \t{}\r\n");
  EXPECT_EQ(spaced.file, defaults_seen);
}

TEST(LoadSettings, TextThatIsNotUtf8GivesTheDefaultsWithTheIntroUnseen) {
  // The byte 0xff never occurs in UTF-8. Such text is treated differently from broken JSON: the
  // intro stays unseen, though the copy is still kept.
  Loaded l = load_text("{\"pinned\": [\"\xff\"]}");
  EXPECT_EQ(l.file, app::SettingsFile{});
  EXPECT_TRUE(l.kept_bad_copy);
}

TEST(LoadSettings, ReadsEveryMemberByItsRules) {
  // One text covers the reading rules together. It mixes named and positional records, puts blank
  // entries in several lists, repeats a key and adds an unknown one, and none of this counts as a
  // failure, so no copy may appear.
  Loaded l = load_text(R"({
    "theme": "dark", "fontSize": "l", "transcriptView": "thinking", "notifications": "off",
    "frameTiming": true, "keepAwake": false, "agentBrowser": "built-in", "checkUpdates": false,
    "pinned": ["a", "", "  "],
    "groups": [{"name": "Work", "sessionIds": ["s1"]}, {"name": " \u00a0"}, ["Later"]],
    "projects": ["/p", " ", "/q"],
    "worktrees": {"s2": {"project": "/p", "directory": "/w2", "branch": "b2"},
                  "s1": ["/p", "/w1", "b1"], "s3": {"directory": "\t"}},
    "dictationCommand": "  whisper --fast  ",
    "layout": {"sidebar": 300, "panes": {"diff": 600}},
    "mcpOff": ["docs", ""],
    "introSeen": false,
    "unknown": 1,
    "theme": "light"
  })");
  const app::SettingsFile& f = l.file;
  EXPECT_FALSE(l.kept_bad_copy);
  EXPECT_EQ(f.settings.theme,
            app::ThemeMode::Light);  // a key given twice counts with its later value
  // The size is given by name here: "l" reads as 16, one above the default of 15.
  EXPECT_EQ(f.settings.font_size, 16);
  EXPECT_EQ(f.settings.transcript_view, app::TranscriptView::Thinking);
  EXPECT_FALSE(f.settings.notifications);
  EXPECT_TRUE(f.settings.frame_timing);
  EXPECT_FALSE(f.settings.keep_awake);
  EXPECT_EQ(f.settings.agent_browser, app::AgentBrowser::Builtin);
  EXPECT_FALSE(f.settings.check_updates);
  // Pinned ids keep their blank entries, unlike projects and mcpOff, where blanks are dropped.
  EXPECT_EQ(f.pinned, (std::vector<std::string>{"a", "", "  "}));
  // The group named with a space and a no-break space is dropped, so a no-break space counts as
  // blank. The array form ["Later"] gives the name by position and leaves the sessions empty.
  EXPECT_EQ(f.groups, (std::vector<app::Group>{{"Work", {"s1"}}, {"Later", {}}}));
  EXPECT_EQ(f.projects, (std::vector<std::string>{"/p", "/q"}));
  // Three worktrees are given and two remain, because the directory of s3 is only a tab.
  ASSERT_EQ(f.worktrees.size(), 2u);
  // The entries come out ordered by id, not in the order of the text, where s2 stands first.
  EXPECT_EQ(f.worktrees.begin()->first, "s1");
  EXPECT_EQ(f.worktrees.at("s1"), (app::SavedWorktree{"/p", "/w1", "b1"}));
  EXPECT_EQ(f.dictation_command, "whisper --fast");
  EXPECT_EQ(f.layout.sidebar, 300.0f);
  EXPECT_EQ(f.layout.panes.at("diff"), 600.0f);
  EXPECT_EQ(f.mcp_off, (std::vector<std::string>{"docs"}));
  EXPECT_FALSE(f.intro_seen);
}

TEST(LoadSettings, ABadValueFallsBackToItsDefaultAndTheFileIsKept) {
  // The check is a predicate on the loaded settings because each case looks at a different member.
  struct Case {
    std::string text;
    std::function<bool(const app::SettingsFile&)> holds;
  };
  // A bad element spoils its whole member, not just itself: ["a", 1] leaves pinned empty instead
  // of keeping "a". Values are matched strictly, so "Dark" with a capital is no theme. A bad
  // introSeen falls back to true, since the file exists.
  const Case cases[] = {
      {R"({"theme": "Dark"})", [](auto& f) { return f.settings.theme == app::ThemeMode::System; }},
      {R"({"fontSize": 12.5})", [](auto& f) { return f.settings.font_size == 15; }},
      {R"({"frameTiming": "on"})", [](auto& f) { return !f.settings.frame_timing; }},
      {R"({"pinned": ["a", 1]})", [](auto& f) { return f.pinned.empty(); }},
      {R"({"groups": [{"name": "a"}, 2]})", [](auto& f) { return f.groups.empty(); }},
      {R"({"projects": "/p"})", [](auto& f) { return f.projects.empty(); }},
      {R"({"worktrees": {"s": {"directory": 3}}})", [](auto& f) { return f.worktrees.empty(); }},
      {R"({"dictationCommand": 5})", [](auto& f) { return !f.dictation_command; }},
      {R"({"layout": {"panes": {"diff": "wide"}}})",
       [](auto& f) { return app::is_default_layout(f.layout); }},
      {R"({"layout": [300, null, {}, 1]})",
       [](auto& f) { return app::is_default_layout(f.layout); }},
      {R"({"mcpOff": [null]})", [](auto& f) { return f.mcp_off.empty(); }},
      {R"({"introSeen": "no"})", [](auto& f) { return f.intro_seen; }},
  };
  for (const Case& c : cases) {
    Loaded l = load_text(c.text);
    EXPECT_TRUE(c.holds(l.file)) << c.text;
    // One bad member is enough for a copy, as the next save would write the default in place of
    // what the person had typed.
    EXPECT_TRUE(l.kept_bad_copy) << c.text;
  }
}

// Dropping a blank is part of the reading rules and not an error. If it made a copy, a harmless
// file would be reported as damaged.
TEST(LoadSettings, BlankValuesThatAreDroppedAreNoFailure) {
  Loaded l =
      load_text(R"({"dictationCommand": "   ", "projects": [""], "groups": [{"name": ""}]})");
  EXPECT_FALSE(l.file.dictation_command);
  EXPECT_TRUE(l.file.projects.empty());
  EXPECT_TRUE(l.file.groups.empty());
  EXPECT_TRUE(l.file.intro_seen);
  EXPECT_FALSE(l.kept_bad_copy);
}

TEST(LoadSettings, TheCopyOfABadFileReplacesAnOlderOne) {
  qvtest::TempDir dir;
  qvtest::write_file(dir / "settings.json.bad", "old copy");
  qvtest::write_file(dir / "settings.json", R"({"pinned": 1})");
  // Standard error is captured because the loader reports the failure there, and the report must
  // name the copy.
  testing::internal::CaptureStderr();
  app::load_settings(dir / "settings.json");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(qvtest::read_file(dir / "settings.json.bad"), R"({"pinned": 1})");
  EXPECT_NE(err.find("settings: "), std::string::npos) << err;
  EXPECT_NE(err.find("settings.json.bad"), std::string::npos) << err;
}

// A file that exists but did not read in full is kept aside, and the window is told where.
TEST(ReadSettingsFile, ADamagedFileIsCopiedAsideAndTheNoticeNamesTheCopy) {
  // The text breaks off inside the pinned array, as a file written only in part would. The theme
  // before the cut is complete, but the text as a whole is no JSON.
  const std::string cut = R"({"theme": "dark", "pinned": ["a", )";
  for (std::string_view text : {std::string_view("garbage"), std::string_view(""),
                                std::string_view(cut), std::string_view(R"({"pinned": 1})")}) {
    qvtest::TempDir dir;
    qvtest::write_file(dir / "settings.json", text);
    testing::internal::CaptureStderr();
    const app::SettingsRead read = app::read_settings_file(dir / "settings.json");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(qvtest::read_file(dir / "settings.json.bad"), text);
    ASSERT_TRUE(read.notice) << text;
    EXPECT_NE(read.notice->find((dir / "settings.json.bad").string()), std::string::npos)
        << *read.notice;
    // Saving stays allowed because the old text now lies in the copy, so a save over settings.json
    // loses nothing.
    EXPECT_TRUE(read.savable);
  }
}

// What cannot be read at all (a folder, a FIFO, a device, a file past the cap, one without the
// right to read it) is moved aside by its name, so that nothing blocks start-up, nothing reads
// without end and the next save replaces nothing of the person's.
TEST(ReadSettingsFile, WhatCannotBeReadIsMovedAsideWhole) {
  std::vector<apptest::NotAFile> cases = apptest::not_a_file_cases();
  // The spaces alone reach the cap and "{}" takes the file two bytes past it. The text would
  // otherwise read as an empty object, so only its size can be the reason for refusing it.
  cases.push_back({"a file past the cap", [](const auto& p) {
                     qvtest::write_file(p, std::string(app::kSettingsFileMaxBytes, ' ') + "{}");
                   }});
  for (const apptest::NotAFile& c : cases) {
    qvtest::TempDir dir;
    const auto path = dir / "settings.json";
    c.make(path);
    testing::internal::CaptureStderr();
    const app::SettingsRead read = app::read_settings_file(path);
    const std::string err = testing::internal::GetCapturedStderr();
    // Nothing was read, so these are the plain defaults with the intro unseen, unlike a file that
    // was read and found to be broken JSON.
    EXPECT_EQ(read.file, app::SettingsFile{}) << c.what;
    // symlink_status looks at the name itself and does not follow a link. With plain exists, a
    // link to a missing target would look like no file at all.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path))) << c.what;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir / "settings.json.bad")))
        << c.what;
    ASSERT_TRUE(read.notice) << c.what;
    EXPECT_NE(read.notice->find("settings.json.bad"), std::string::npos) << *read.notice;
    EXPECT_TRUE(read.savable) << c.what;
    EXPECT_NE(err.find("kept it as"), std::string::npos) << err;
  }
}

// Without the right to read it (which root always has, so the case runs only for other users).
TEST(ReadSettingsFile, AFileWithoutTheRightToReadItKeepsItsTextAside) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
  qvtest::TempDir dir;
  const auto path = dir / "settings.json";
  qvtest::write_file(path, R"({"theme": "dark"})");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  testing::internal::CaptureStderr();
  const app::SettingsRead read = app::read_settings_file(path);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(std::filesystem::exists(path));
  // A rename keeps the mode, so the file set aside is still without any rights. The owner's read
  // right has to be given back before its text can be compared.
  std::filesystem::permissions(dir / "settings.json.bad", std::filesystem::perms::owner_read);
  EXPECT_EQ(qvtest::read_file(dir / "settings.json.bad"), R"({"theme": "dark"})");
  EXPECT_TRUE(read.notice);
}

// When what did not read cannot be kept aside either, the file must not be saved over.
TEST(ReadSettingsFile, WhatCannotBeKeptAsideIsNotSavedOver) {
  // The two rounds take the two ways of keeping a file: readable text is copied, while a FIFO can
  // only be moved by name. Both must fail against the folder that blocks settings.json.bad.
  for (bool readable : {true, false}) {
    qvtest::TempDir dir;
    const auto path = dir / "settings.json";
    if (readable)
      qvtest::write_file(path, "garbage");
    else
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // A folder with something in it cannot be replaced by a rename.
    std::filesystem::create_directories(dir / "settings.json.bad" / "inside");
    testing::internal::CaptureStderr();
    const app::SettingsRead read = app::read_settings_file(path);
    const std::string err = testing::internal::GetCapturedStderr();
    // With neither a copy nor a move, settings.json is the only place the content exists, so the
    // flag has to forbid saving and the notice has to say so.
    EXPECT_FALSE(read.savable) << readable;
    ASSERT_TRUE(read.notice);
    EXPECT_NE(read.notice->find("not saved"), std::string::npos) << *read.notice;
    EXPECT_NE(err.find("cannot keep a copy"), std::string::npos) << err;
  }
}

// Widths are kept within what dragging the dividers can give; what is no number a float holds
// is dropped, so the next save writes no null.
TEST(LoadSettings, SavedWidthsAreKeptWithinTheDragLimits) {
  // An empty optional means that the width must be absent after loading, which differs from a
  // width raised to its lower limit.
  struct Case {
    const char* layout;
    std::optional<float> sidebar;
    std::optional<float> rail;
    std::optional<float> diff;
  };
  // The limits are 200 to 440 for the sidebar, 260 to 480 for the rail and 320 to 1200 for the
  // diff pane. So 1e9, which a float can hold, becomes 440, while 1e50 lies beyond the largest
  // float (about 3.4e38) and is dropped. A width that is not given stays absent and is not filled
  // in.
  const Case cases[] = {
      {R"({"sidebar": 1e9, "rail": 1e9, "panes": {"diff": 1e9}})", 440, 480, 1200},
      {R"({"sidebar": -5000, "rail": 0, "panes": {"diff": -1}})", 200, 260, 320},
      {R"({"sidebar": 0})", 200, std::nullopt, std::nullopt},
      {R"({"sidebar": 1e50, "rail": -1e50, "panes": {"diff": 1e300}})", std::nullopt, std::nullopt,
       std::nullopt},
      {R"({"sidebar": 300.5, "rail": 400, "panes": {"diff": 700}})", 300.5f, 400, 700},
  };
  for (const Case& c : cases) {
    Loaded l = load_text(std::string(R"({"layout": )") + c.layout + "}");
    EXPECT_EQ(l.file.layout.sidebar, c.sidebar) << c.layout;
    EXPECT_EQ(l.file.layout.rail, c.rail) << c.layout;
    const auto diff = l.file.layout.panes.find("diff");
    // A pane missing from the map is turned into an empty optional so that it compares with the
    // expectation like the other two widths.
    EXPECT_EQ(diff == l.file.layout.panes.end() ? std::nullopt : std::optional(diff->second),
              c.diff)
        << c.layout;
    // Infinity would be written as null, so finding no null in the saved text shows that none got
    // through.
    EXPECT_EQ(app::settings_text(l.file).find("null"), std::string::npos) << c.layout;
  }
}

TEST(SettingsFilePath, LiesInTheConfigurationFolderAndIsNoneWithoutOne) {
  {
    // With both variables set, XDG_CONFIG_HOME wins over HOME. Each block limits the life of its
    // ScopedEnv, so the settings of one do not overlap with the next.
    qvtest::ScopedEnv env{{"XDG_CONFIG_HOME", "/tmp/qv-config"}, {"HOME", "/home/someone"}};
    EXPECT_EQ(app::settings_file_path(),
              std::filesystem::path("/tmp/qv-config/quelvarine-desktop/settings.json"));
  }
  {
    // Without XDG_CONFIG_HOME the folder is .config under HOME.
    qvtest::ScopedEnv env{{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", "/home/someone"}};
    EXPECT_EQ(app::settings_file_path(),
              std::filesystem::path("/home/someone/.config/quelvarine-desktop/settings.json"));
  }
  qvtest::ScopedEnv env{{"XDG_CONFIG_HOME", ""}, {"HOME", std::nullopt}};
  // With no base folder there is no path at all, so callers must be ready for an empty result.
  EXPECT_FALSE(app::app_data_dir());
  EXPECT_FALSE(app::settings_file_path());
}

}  // namespace
