/*
 * Builds the JSON text of the settings and hands it to the whole-file save. The keys match those
 * the reader looks up, so a key changed here must change there too. Members are set in the order
 * they should appear in the text.
 */
#include "app/src/files/indented_json.h"
#include "app/src/files/whole_file.h"
#include "app/src/settings/settings_file.h"
#include "json/src/value.h"

namespace app {

namespace {

json::Value strings_value(const std::vector<std::string>& strings) {
  json::Array a;
  for (const std::string& s : strings) a.emplace_back(s);
  return json::Value(std::move(a));
}

}  // namespace

std::string settings_text(const SettingsFile& file) {
  json::Object o;
  write_app_settings(file.settings, o);
  o.set("pinned", strings_value(file.pinned));
  json::Array groups;
  for (const Group& g : file.groups) groups.push_back(group_value(g));
  o.set("groups", json::Value(std::move(groups)));
  o.set("projects", strings_value(file.projects));
  json::Object worktrees;
  for (const auto& [session, worktree] : file.worktrees)
    worktrees.set(session, saved_worktree_value(worktree));
  o.set("worktrees", json::Value(std::move(worktrees)));
  // These three members are left out when unset or empty, and the reader gives the same state for
  // an absent key.
  if (file.dictation_command) o.set("dictationCommand", json::Value(*file.dictation_command));
  if (!is_default_layout(file.layout)) o.set("layout", layout_value(file.layout));
  if (!file.mcp_off.empty()) o.set("mcpOff", strings_value(file.mcp_off));
  // Written even when false, because the reader takes an absent key as true.
  o.set("introSeen", json::Value(file.intro_seen));
  return indented_json(json::Value(std::move(o)));
}

std::expected<void, std::error_code> save_settings_file(const SettingsFile& file,
                                                        const std::filesystem::path& path) {
  return save_file_whole(path, settings_text(file));
}

}  // namespace app
