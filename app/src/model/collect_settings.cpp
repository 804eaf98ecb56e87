/*
 * Copies the saved fields out of a model it leaves unchanged; a project is reduced to its path, in
 * list order, which is how `build_model` adds them again.
 */
#include "app/src/model/collect_settings.h"

namespace app {

SettingsFile collect_settings_file(const AppModel& model) {
  SettingsFile file;
  file.settings = model.settings;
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

}  // namespace app
