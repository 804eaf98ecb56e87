/*
 * Copies the engine's installed plugins into the model's rows and builds a row's second line,
 * where empty fields are left out.
 */
#include "app/src/model/plugin_list.h"

#include <algorithm>

namespace app {

void set_plugins(AppModel& model, const std::vector<blocking::InstalledPlugin>& installed) {
  std::vector<PluginEntry> entries;
  entries.reserve(installed.size());
  // The author is used only when the description is absent; one that is present but empty stays
  // empty.
  for (const auto& p : installed)
    entries.push_back({p.name, p.version.value_or(""),
                       p.description ? *p.description : p.author.value_or(""), p.enabled});
  // Has to come before the check below, which looks for the pending removal in the new list.
  model.plugins = std::move(entries);
  PluginsPanelState& panel = model.plugins_panel;
  panel.loaded = true;
  if (panel.pending_removal && std::ranges::find(model.plugins, *panel.pending_removal,
                                                 &PluginEntry::name) == model.plugins.end())
    panel.pending_removal.reset();
}

std::string plugin_subtitle(const PluginEntry& plugin) {
  std::string line;
  if (!plugin.version.empty()) line = "v" + plugin.version;
  if (!plugin.description.empty()) line += (line.empty() ? "" : " · ") + plugin.description;
  return line;
}

}  // namespace app
