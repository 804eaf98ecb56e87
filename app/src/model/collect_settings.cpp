#include "app/src/model/collect_settings.h"

#include "app/src/settings/app_settings.h"

#include <string_view>

namespace app {

SettingsFile collect_settings_file(const AppModel& model) {
  SettingsFile file;
  AppSettings& values = file.settings;
  const SettingsView& shown = model.settings;
  values.notifications = shown.notifications;
  values.frame_timing = shown.frame_timing;
  values.keep_awake = shown.keep_awake;
  values.check_updates = shown.check_updates;
  values.font_size = shown.font_size;
  // The model holds the file's words for these; the setting reader turns them back. A word it
  // rejects leaves the default, so the file never receives a value it could not read again.
  (void)set_setting(values, "theme", json::Value(std::string_view(shown.theme)));
  (void)set_setting(values, "transcriptView", json::Value(std::string_view(shown.transcript_view)));
  (void)set_setting(values, "agentBrowser", json::Value(std::string_view(shown.agent_browser)));
  file.pinned = model.pinned;
  file.groups = model.groups;
  for (const ProjectEntry& project : model.projects) file.projects.push_back(project.path);
  file.mcp_off = model.mcp_off;
  file.dictation_command = model.dictation_command;
  file.layout = model.layout;
  file.worktrees = model.worktrees;
  file.intro_seen = model.intro.seen;
  return file;
}

void show_app_settings(SettingsView& shown, const AppSettings& values) {
  shown.theme = theme_mode_word(values.theme);
  shown.font_size = values.font_size;
  shown.transcript_view = transcript_view_word(values.transcript_view);
  shown.notifications = values.notifications;
  shown.frame_timing = values.frame_timing;
  shown.keep_awake = values.keep_awake;
  shown.agent_browser = agent_browser_word(values.agent_browser);
  shown.check_updates = values.check_updates;
}

}  // namespace app
