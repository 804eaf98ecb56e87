#include "app/src/model/build_model.h"

#include "app/src/model/collect_settings.h"

namespace app {

namespace {

struct KeyRow {
  std::string_view action, keys;
};

// The configurable commands with the first key of each on this platform.
constexpr KeyRow kKeyBindings[] = {
    {"new_session", "ctrl-n"},
    {"new_worktree_session", "ctrl-shift-n"},
    {"open_palette", "ctrl-k"},
    {"open_settings", "ctrl-,"},
    {"show_shortcuts", "ctrl-/"},
    {"open_plugins", "ctrl-shift-l"},
    {"open_mcp", "ctrl-shift-m"},
    {"open_schedules", "ctrl-shift-s"},
    {"open_remote", "ctrl-shift-r"},
    {"open_history", "ctrl-shift-h"},
    {"toggle_chapters", "ctrl-shift-j"},
    {"toggle_diff", "ctrl-shift-d"},
    {"toggle_terminal", "ctrl-`"},
    {"toggle_dictation", "ctrl-shift-space"},
    {"toggle_tasks", "ctrl-shift-t"},
    {"toggle_browser", "ctrl-shift-b"},
    {"rename_session", "f2"},
    {"delete_session", "ctrl-backspace"},
    {"cycle_permission_mode", "shift-tab"},
    {"cycle_transcript_view", "ctrl-o"},
    {"stop", "escape"},
    {"focus_next", "tab"},
    {"send", "enter"},
    {"newline", "shift-enter"},
    {"focus_prev", "shift-tab"},
    {"activate", "enter"},
};

}  // namespace

AppModel build_model(SettingsFile settings) {
  AppModel model;
  model.update.current = std::string(kAppVersion);
  const AppSettings& values = settings.settings;
  show_app_settings(model.settings, values);
  model.pinned = std::move(settings.pinned);
  model.groups = std::move(settings.groups);
  model.worktrees = std::move(settings.worktrees);
  model.dictation_command = std::move(settings.dictation_command);
  model.layout = settings.layout;
  model.mcp_off = std::move(settings.mcp_off);
  model.intro.seen = settings.intro_seen;
  for (const auto& path : settings.projects) model.add_project(path);
  model.keybindings.reserve(std::size(kKeyBindings));
  for (const auto& row : kKeyBindings)
    model.keybindings.push_back({std::string(row.action), std::string(row.keys)});
  model.refresh_session_list();
  return model;
}

}  // namespace app
