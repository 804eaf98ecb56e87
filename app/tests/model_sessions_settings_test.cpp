// The saved part of the model gathered for the settings file.
#include "app/src/model/build_model.h"
#include "app/src/model/collect_settings.h"

#include <gtest/gtest.h>

namespace {

// Building a model from a settings file and collecting it again must give back an equal file. The
// comparison covers the whole struct, but a field dropped on the way shows up only if its value
// here differs from the default, so a new saved field should be set here too.
TEST(CollectSettings, RoundTripsWhatTheModelWasBuiltFrom) {
  app::SettingsFile saved;
  saved.settings = app::AppSettings{.theme = app::ThemeMode::Dark,
                                    .font_size = 17,
                                    .transcript_view = app::TranscriptView::Verbose,
                                    .notifications = false,
                                    .frame_timing = true,
                                    .keep_awake = false,
                                    .agent_browser = app::AgentBrowser::Builtin,
                                    .check_updates = false};
  saved.pinned = {"s1"};
  saved.groups = {app::Group{.name = "Work", .session_ids = {"s2"}}};
  // The order is not alphabetical, so sorting the projects on either way would fail the
  // comparison.
  saved.projects = {"/b", "/a"};
  saved.worktrees = {
      {"s3", app::SavedWorktree{.project = "/a", .directory = "/wt", .branch = "x"}}};
  saved.dictation_command = "listen --once";
  saved.layout.sidebar = 240.0F;
  saved.mcp_off = {"search"};
  saved.intro_seen = true;

  EXPECT_EQ(app::collect_settings_file(app::build_model(saved)), saved);
}

TEST(CollectSettings, LeavesOutPerRunChoicesAndUnreadableWords) {
  app::AppModel model = app::build_model(app::SettingsFile{});
  // The chosen agent and the drafts live in the model only for the current run. Both are set here,
  // yet the collected file must equal a default one.
  model.settings.agent = "plan";
  model.drafts["s1"] = "half a thought";
  // A theme with no word in the file is refused before it reaches the model.
  const auto refused = app::apply_setting_change(
      model.settings, {&app::AppSettings::theme, static_cast<app::ThemeMode>(7)});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "theme must be system, light or dark, not 7");
  EXPECT_EQ(app::collect_settings_file(model), app::SettingsFile{});
}

}  // namespace
