// Writing settings.json: the exact text, the temporary file and rename (and the temporary files of
// processes gone), and the saver thread that writes only the newest of the waiting copies.
#include "app/src/files/whole_file.h"
#include "app/src/settings/settings_file.h"
#include "app/src/settings/settings_saver.h"
#include "app/tests/support/write_race.h"
#include "app/tests/support/writer_processes.h"
#include "quelvarine/tests/support/test_env.h"

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Pins how settings are written to disk, in three layers. The text itself is compared first, and
// later tests take settings_text as the expected content of a whole file. Saves are then run
// against real folders: missing parents, a rename that fails, two writers at once, and temporaries
// left by dead processes. Last comes the saver, which works apart from its caller, so those tests
// poll or wait instead of reading the file straight after a send.
TEST(SettingsText, DefaultsLeaveOutTheEmptyLayoutCommandAndMcpList) {
  EXPECT_EQ(app::settings_text(app::SettingsFile{}),
            "{\n"
            "  \"theme\": \"system\",\n"
            "  \"fontSize\": 15,\n"
            "  \"transcriptView\": \"normal\",\n"
            "  \"notifications\": true,\n"
            "  \"frameTiming\": false,\n"
            "  \"keepAwake\": true,\n"
            "  \"agentBrowser\": \"chrome\",\n"
            "  \"checkUpdates\": true,\n"
            "  \"pinned\": [],\n"
            "  \"groups\": [],\n"
            "  \"projects\": [],\n"
            "  \"worktrees\": {},\n"
            "  \"introSeen\": false\n"
            "}");
}

TEST(SettingsText, WritesEveryMemberNestedAndEscaped) {
  app::SettingsFile f;
  f.settings.agent_browser = app::AgentBrowser::Builtin;
  f.pinned = {"s\"1"};
  f.groups = {{"Work", {"s1", "s2"}}, {"Empty", {}}};
  f.projects = {"/p\\q"};
  f.worktrees["b"] = {"/p", "/w", "main"};
  f.dictation_command = "rec\n";
  // Layout sizes are floats and keep a fraction in the text, so 284 is written as 284.0. 600.5 has
  // an exact binary form and comes out unchanged.
  f.layout.sidebar = 284;
  f.layout.panes["diff"] = 600.5f;
  f.mcp_off = {"docs"};
  f.intro_seen = true;
  const std::string text = app::settings_text(f);
  // Each searched piece takes in the indentation, and most also the comma and line break after the
  // member, so a change of nesting or order fails here as well as a wrong value.
  EXPECT_NE(text.find("  \"agentBrowser\": \"builtin\",\n"), std::string::npos);
  EXPECT_NE(text.find("  \"pinned\": [\n    \"s\\\"1\"\n  ],\n"), std::string::npos) << text;
  EXPECT_NE(
      text.find(
          "  \"groups\": [\n    {\n      \"name\": \"Work\",\n      \"sessionIds\": [\n"
          "        \"s1\",\n        \"s2\"\n      ]\n    },\n    {\n      \"name\": \"Empty\",\n"
          "      \"sessionIds\": []\n    }\n  ],\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("  \"worktrees\": {\n    \"b\": {\n      \"project\": \"/p\",\n      "
                      "\"directory\": \"/w\",\n"
                      "      \"branch\": \"main\"\n    }\n  },\n"),
            std::string::npos)
      << text;
  EXPECT_NE(
      text.find("  \"dictationCommand\": \"rec\\n\",\n  \"layout\": {\n    \"sidebar\": 284.0,\n"
                "    \"panes\": {\n      \"diff\": 600.5\n    }\n  },\n  \"mcpOff\": [\n    "
                "\"docs\"\n  ],\n"
                "  \"introSeen\": true\n}"),
      std::string::npos)
      << text;
  // The C++ literal holds one backslash, /p\q, and JSON escapes it, so the file shows two.
  EXPECT_NE(text.find("\"projects\": [\n    \"/p\\\\q\"\n  ]"), std::string::npos) << text;
}

TEST(SaveSettingsFile, MakesTheFolderAndReadsBackTheSameRecord) {
  qvtest::TempDir dir;
  // Neither a nor b exists yet, so the save has to create both levels before it can write.
  const auto path = dir / "a" / "b" / "settings.json";
  app::SettingsFile f;
  f.settings.font_size = 18;
  f.groups = {{"G", {"s"}}};
  f.worktrees["s"] = {"/p", "/w", "b"};
  // 333.3 has no exact float form. The record read back equals this one only if the text carries
  // enough digits to give the same float again.
  f.layout.rail = 333.3f;
  f.intro_seen = true;
  ASSERT_TRUE(app::save_settings_file(f, path));
  EXPECT_FALSE(std::filesystem::exists(dir / "a" / "b" / "settings.json.tmp"));
  EXPECT_EQ(app::load_settings(path), f);
}

// Every file of the folder but the settings file itself.
std::vector<std::string> other_files(const std::filesystem::path& dir) {
  // Names come in the directory's own order, which is unspecified, so sort them before comparing
  // with a list of more than one.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename() != "settings.json") names.push_back(entry.path().filename());
  return names;
}

TEST(SaveSettingsFile, AFailedRenameKeepsTheOldFileAndLeavesNoTemporaryOne) {
  qvtest::TempDir dir;
  const auto path = dir / "settings.json";
  std::filesystem::create_directories(path /
                                      "inside");  // a non-empty folder cannot be renamed over
  auto saved = app::save_settings_file(app::SettingsFile{}, path);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // The failed save has to clean up after itself: whatever it wrote beside the target must be gone
  // by the time it returns.
  EXPECT_EQ(other_files(dir.path()), std::vector<std::string>{});
}

// Two copies of the application saving at once: the file always holds one whole text, one or the
// other, and no temporary file stays.
TEST(SaveSettingsFile, TwoWritersAtOnceNeverTearTheFile) {
  qvtest::TempDir dir;
  const auto path = dir / "settings.json";
  std::array<app::SettingsFile, 2> files;
  // One record gets 200 pinned sessions and the other stays at its defaults, so the two texts
  // differ greatly in length and a mix of them equals neither.
  for (int i = 0; i < 200; ++i) files[0].pinned.push_back("session-" + std::to_string(i));
  // Saved once before the race, so the path already holds one of the two allowed texts when the
  // writers begin.
  ASSERT_TRUE(app::save_settings_file(files[1], path));
  // The index given to the lambda picks the record whose text stands at the same place in the
  // list, so both must keep the same order.
  const apptest::WriteRace race = apptest::race_two_writers(
      path, {app::settings_text(files[0]), app::settings_text(files[1])},
      [&](int k) { return app::save_settings_file(files[k], path).has_value(); });
  EXPECT_EQ(race.failed_saves, 0);
  // The message after << is evaluated only when the check fails, so front() is reached only with
  // an element present.
  EXPECT_TRUE(race.torn.empty()) << race.torn.front().substr(0, 200);
  EXPECT_EQ(race.left_behind, std::vector<std::string>{});
}

// A copy of the application killed between a save's write and its rename leaves its temporary
// file: the next start removes it, and leaves those of copies that run and every other name.
TEST(SaveSettingsFile, TheTemporaryFilesOfProcessesThatAreGoneAreRemoved) {
  qvtest::TempDir dir;
  const auto path = dir / "settings.json";
  ASSERT_TRUE(app::save_settings_file(app::SettingsFile{}, path));
  // This process must outlive the removal below, since its pid stands for a copy that still runs.
  const apptest::RunningProcess other_copy;
  ASSERT_GT(other_copy.pid(), 0);
  const std::string gone = std::to_string(apptest::gone_process_pid());
  const std::string running = std::to_string(other_copy.pid());
  const std::string self = std::to_string(::getpid());
  const std::vector<std::string> removed = {
      "settings." + gone + "-1.json.tmp",
      "settings." + gone + "-27.json.tmp",
  };
  // The first two names belong to living processes, this test among them. The others each miss the
  // form settings.PID-NUMBER.json.tmp with a dead pid: something follows .tmp, the number or pid
  // is absent, a plus sign or letter slips in, the pid is 0, or the name starts differently.
  // Matching more loosely would delete files that are not left temporaries.
  const std::vector<std::string> kept = {
      "settings." + running + "-1.json.tmp",
      "settings." + self + "-2.json.tmp",
      "settings." + gone + "-1.json.tmp.old",
      "settings." + gone + ".json.tmp",
      "settings." + gone + "-.json.tmp",
      "settings.-1.json.tmp",
      "settings.+" + gone + "-1.json.tmp",
      "settings." + gone + "-1x.json.tmp",
      "settings.0-1.json.tmp",
      "schedules." + gone + "-1.json.tmp",
      "settings.json." + gone + "-1.bad.tmp",
  };
  // The content is JSON cut off in the middle of a string, as an interrupted write would leave it.
  for (const auto& names : {removed, kept})
    for (const std::string& name : names) qvtest::write_file(dir / name, "{\"theme\": \"da");
  // This name fits the removable form and carries a dead pid, so only its being a folder keeps it.
  std::filesystem::create_directory(dir / ("settings." + gone + "-3.json.tmp"));
  app::remove_left_temporaries(path);
  for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir / ("settings." + gone + "-3.json.tmp")))
      << "no folder is removed";
  EXPECT_EQ(app::load_settings(path), app::SettingsFile{});
}

// Waits (bounded) until the file holds `text`.
bool file_becomes(const std::filesystem::path& path, const std::string& text) {
  // 500 tries with 10 ms between them give the saver about five seconds before the test fails.
  for (int i = 0; i < 500; ++i) {
    if (qvtest::read_file(path) == text) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(SettingsSaver, TheFileEndsUpHoldingTheNewestState) {
  qvtest::TempDir dir;
  const auto path = dir / "cfg" / "settings.json";
  app::SettingsFile last;
  {
    // The sender dies at the end of this block, before the file is checked, so a state still
    // waiting at that moment must be written all the same.
    app::SettingsSender sender = app::spawn_settings_saver(path);
    for (int i = 0; i < 50; ++i) {
      // Each state is one entry longer than the one before. Only the fiftieth, s0 to s49, matches
      // the expected text, while earlier ones may be skipped.
      last.pinned.push_back("s" + std::to_string(i));
      sender.send(last);
    }
  }
  EXPECT_TRUE(file_becomes(path, app::settings_text(last)));
}

TEST(SettingsSaver, ReportsAFailedSaveOnStandardError) {
  qvtest::TempDir dir;
  const auto path = dir / "settings.json";
  std::filesystem::create_directories(path / "inside");
  testing::internal::CaptureStderr();
  app::save_settings_or_report(app::SettingsFile{}, path);
  const std::string err = testing::internal::GetCapturedStderr();
  // rfind with position 0 matches only at the very start, so this is a prefix test. The reason
  // after the last colon is left open.
  EXPECT_EQ(err.rfind("settings: cannot save " + path.string() + ": ", 0), 0u) << err;
  EXPECT_EQ(err.back(), '\n');
}

TEST(SettingsSaver, WithoutAPathWritesNothing) {
  qvtest::TempDir dir;
  // If a missing path fell back to the user's configuration folder, the file would land inside
  // this temporary folder and be seen below.
  qvtest::ScopedEnv env{{"XDG_CONFIG_HOME", (dir / "config").string()}};
  {
    app::SettingsSender sender = app::spawn_settings_saver(std::nullopt);
    sender.send(app::SettingsFile{});
  }
  // That nothing gets written cannot be polled for, so a fixed pause gives the saver time to act
  // first.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
