// The small list pipelines behind the palette, the composer's slash commands, the split view,
// the task pane, the remote-control dialog and the update check, each through its own function
// with tables of the cases that catch real faults.
#include "app/src/model/composer_suggestions.h"
#include "app/src/model/remote_state.h"
#include "app/src/model/task_pipelines.h"
#include "app/src/update/feed.h"
#include "app/src/update/feed_keys.h"
#include "app/src/views/palette/palette_sessions.h"
#include "app/src/views/split/split_view.h"

#include <gtest/gtest.h>

namespace {

using quelvarine::blocking::CommandInfo;

// Each test builds its input by hand, passes it to functions of app and compares the lists that
// come back, so no test depends on another. Vectors are compared element by element, which makes
// the order of the results part of almost every expectation. The suggestion tests also pass an
// OfferedValues along: a call records the values it kept there, and the next call given the same
// object leaves those out.
std::vector<std::string> ids_of(const std::vector<app::PaletteItem>& items) {
  std::vector<std::string> ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

// The loop ranks 15 entries, with commands placed at n = 0, 5 and 10. Expected are command-0,
// sessions 0 to 4, command-5, sessions 5 to 7 and command-10. The last command stands behind
// sessions that are dropped, so cutting the list at a fixed length would fail here.
TEST(Pipelines, ThePaletteKeepsEveryCommandAndTheEightBestPlacedSessions) {
  std::vector<app::PaletteItem> ranked;
  std::vector<std::string> expected;
  for (int n = 0; n < 12; ++n) {
    if (n % 5 == 0) {  // commands before the first, the sixth and the eleventh session
      ranked.push_back({.id = "command-" + std::to_string(n), .title = "Command"});
      expected.push_back(ranked.back().id);
    }
    ranked.push_back({.id = "session:" + std::to_string(n), .title = "Session"});
    if (n < 8) expected.push_back(ranked.back().id);
  }
  EXPECT_EQ(ids_of(app::limit_palette_sessions(ranked)), expected)
      << "3 commands and sessions 0 to 7, in the ranked order";
  // An id that only holds "session:" further in is a command entry and is never dropped.
  ranked.push_back({.id = "go-session:x", .title = "Command"});
  EXPECT_EQ(ids_of(app::limit_palette_sessions(ranked)).back(), "go-session:x");
}

// A description or hint that is not given stays an empty optional, not an empty string. The label
// test needs that difference to check both forms.
CommandInfo engine_command(std::string name, std::optional<std::string> description = {},
                           std::optional<std::string> hint = {}) {
  return {std::move(name), std::move(description), std::move(hint), false, std::nullopt};
}

TEST(Pipelines, SlashCommandPairsBuiltInFirstEachValueOnce) {
  // Leading slashes, one or two, are not part of a value: "//close" is offered as "close".
  // "Cleanup" and "cleanup" differ in case only and both stay, while the second "cleanup" repeats
  // a value and is left out. "review" does not match "cl".
  const std::vector<CommandInfo> engine{
      engine_command("/clear", "the engine's own clear"),
      engine_command("//close", "Close the session"),
      engine_command("Cleanup"),
      engine_command("cleanup", "a second value"),
      engine_command("cleanup", "the same value again"),
      engine_command("review", "Review"),
  };
  // Both calls share this object. The built-in call records "clear" in it, which is what keeps the
  // engine's "/clear" out of the second list, so the built-in call has to come first.
  app::OfferedValues offered;
  const auto builtin = app::builtin_command_suggestions(app::kBuiltinCommands, "cl", offered, 10);
  EXPECT_EQ(builtin, (std::vector<app::SuggestionPair>{{"clear", "Start a new session"}}));
  const auto more = app::engine_command_suggestions(engine, "cl", offered, 10);
  EXPECT_EQ(more,
            (std::vector<app::SuggestionPair>{
                {"close", "Close the session"}, {"Cleanup", ""}, {"cleanup", "a second value"}}))
      << "/clear hides behind the built-in; values compare as written, match lower-cased";

  // With a new object no built-in stands in the way, and "c" matches four different engine values.
  // The limit of 2 has to stop both the list and the recording, or values that were not shown
  // would be held back later.
  app::OfferedValues fresh;
  EXPECT_EQ(app::engine_command_suggestions(engine, "c", fresh, 2).size(), 2u) << "the limit";
  EXPECT_EQ(fresh.size(), 2u) << "only kept values are recorded";

  // The limit counts over both sources together: "clear" from the built-ins, then "close" and
  // "Cleanup" from the engine fill the 3 rows, and "cleanup" no longer fits.
  const auto rows = app::command_suggestions("cl", engine, 3);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].value, "/clear");
  EXPECT_EQ(rows[0].detail, "Start a new session");
  EXPECT_EQ(rows[2].value, "/Cleanup") << "the chain takes at most the limit, each with a /";
}

// Two blanks join the hint and the description only when both have text. An empty string counts
// like a missing one, so no label starts or ends with a stray separator.
TEST(Pipelines, AnEngineCommandsLabelIsItsHintAndDescription) {
  struct Case {
    std::optional<std::string> hint, description;
    std::string label;
  };
  const Case cases[] = {
      {"[path]", "Review the changes", "[path]  Review the changes"},
      {"[path]", std::nullopt, "[path]"},
      {"[path]", "", "[path]"},
      {"", "Review the changes", "Review the changes"},
      {std::nullopt, "Review the changes", "Review the changes"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Every case uses the same name, "review", so each needs its own object; with a shared one the
    // second case would already find the value taken and get no pair.
    app::OfferedValues offered;
    const auto pairs = app::engine_command_suggestions(
        {engine_command("review", c.description, c.hint)}, "", offered, 10);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].label, c.label)
        << c.hint.value_or("(none)") << " / " << c.description.value_or("(none)");
  }
}

// Text and reasoning each give a box, so four parts make two. A message of nothing but files gives
// an empty list, not one empty box.
TEST(Pipelines, ASplitMessageGivesOneBoxPerPartThatIsNotAFile) {
  const std::vector<app::TranscriptPart> parts{
      app::TextPart{"look at these"},
      app::FilePart{nullptr, "image/png", "a.png", "data:image/png;base64,"},
      quelvarine::transcript::ReasoningPart{"thinking"},
      app::FilePart{nullptr, "text/plain", "notes.txt", "data:text/plain;base64,"},
  };
  EXPECT_EQ(app::split_message_body(parts).size(), 2u);
  EXPECT_TRUE(app::split_message_body({parts[1], parts[3]}).empty());
}

TEST(Pipelines, TasksSplitIntoRunningAndFinishedInListOrder) {
  using app::TaskStatus;
  // Running and finished tasks alternate, so a split that reordered either group would show.
  // Completed and Error both land in the others.
  std::vector<app::TaskEntry> tasks{{.id = "a", .status = TaskStatus::Running},
                                    {.id = "b", .status = TaskStatus::Completed},
                                    {.id = "c", .status = TaskStatus::Running},
                                    {.id = "d", .status = TaskStatus::Error}};
  const auto split = app::split_tasks_by_status(tasks);
  auto ids = [](const std::vector<app::TaskEntry>& list) {
    std::vector<std::string> out;
    for (const auto& t : list) out.push_back(t.id);
    return out;
  };
  EXPECT_EQ(ids(split.running), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(ids(split.others), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(app::running_task_ids(split.running), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(app::running_task_ids(app::split_tasks_by_status({}).running).empty());
}

TEST(Pipelines, DeviceEntriesCopyTheEnginesListAndMarkThisDesktopExactly) {
  // The three ids differ only in case or in a trailing blank, so a comparison that folds case or
  // trims would mark more than one entry. The optional fields are set in some entries and missing
  // in others, to show that a missing value stays missing.
  const std::vector<quelvarine::blocking::RemoteDevice> engine{
      {"desktop-ab", std::string("Phone"), 10, 20.5, std::nullopt},
      {"desktop-AB", std::nullopt, 11, std::nullopt, 30},
      {"desktop-ab ", std::nullopt, 12, std::nullopt, std::nullopt},
  };
  const auto entries = app::remote_device_entries(engine, "desktop-ab");
  ASSERT_EQ(entries.size(), 3u);
  const bool mine[] = {true, false, false};  // case and a trailing blank both differ
  for (std::size_t n = 0; n < entries.size(); ++n) {
    EXPECT_EQ(entries[n].id, engine[n].id);
    EXPECT_EQ(entries[n].name, engine[n].name);
    EXPECT_EQ(entries[n].created_at, engine[n].created_at);
    EXPECT_EQ(entries[n].last_seen_at, engine[n].last_seen_at);
    EXPECT_EQ(entries[n].revoked_at, engine[n].revoked_at);
    EXPECT_EQ(entries[n].this_device, mine[n]) << entries[n].id;
  }
}

TEST(Pipelines, OnlyKeyTextsOfExactlyThirtyTwoBytesAreTrusted) {
  struct Case {
    const char* text;
    bool kept;
  };
  // In base64, 31, 32 and 33 bytes all take 44 characters and differ only in the padding: two
  // signs, one and none. The length of the text therefore cannot decide, and the decoded bytes
  // have to be counted.
  const Case cases[] = {
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", true},
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg==", false},  // 31 bytes
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g", false},  // 33 bytes
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8", false},   // no padding
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh-=", false},  // not the standard alphabet
      {"", false},
  };
  for (const Case& c : cases) {
    const auto keys = app::trusted_feed_keys({c.text});
    EXPECT_EQ(keys.size(), c.kept ? 1u : 0u) << c.text;
    if (c.kept) {
      // Byte n has to hold the value n, so a key of the right length with wrong or reordered bytes
      // fails as well.
      for (std::size_t n = 0; n < 32; ++n) EXPECT_EQ(keys[0][n], n);
    }
  }
  EXPECT_EQ(app::trusted_feed_keys(app::built_in_update_keys()).size(), 1u)
      << "the built-in key is one the check can verify against";
}

}  // namespace
