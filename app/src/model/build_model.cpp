/*
 * Fills a fresh model from the loaded settings, moving parts out of the by-value argument;
 * projects go in one at a time through `add_project`, and the session list is ordered last, once
 * pins, groups and projects are in place.
 */
#include "app/src/model/build_model.h"

#include "app/src/model/key_labels.h"
#include "app/src/values/app_version.h"

namespace app {

AppModel build_model(SettingsFile settings) {
  AppModel model;
  model.update.current = std::string(kAppVersion);
  AppSettings& shown = model.settings;
  shown = settings.settings;
  model.pinned = std::move(settings.pinned);
  model.groups = std::move(settings.groups);
  model.worktrees = std::move(settings.worktrees);
  model.dictation_command = std::move(settings.dictation_command);
  model.layout = settings.layout;
  model.mcp_off = std::move(settings.mcp_off);
  model.intro.seen = settings.intro_seen;
  for (const auto& path : settings.projects) model.add_project(path);
  model.keybindings = command_key_list(cmd_platform);
  model.refresh_session_list();
  return model;
}

}  // namespace app
