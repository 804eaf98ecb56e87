#pragma once
// The plugin list the model keeps from the engine's answers: each installed plugin as a row,
// with its author standing in for a missing description.
#include "app/src/model/app_model.h"
#include "quelvarine/src/blocking/records/installed_plugin.h"

#include <string>
#include <vector>

namespace app {

// Replaces `plugins`, marks them loaded, and drops a pending removal whose plugin is gone.
void set_plugins(AppModel& model, const std::vector<blocking::InstalledPlugin>& installed);
// The row's second line: "v{version}" and the description, whichever is there, joined by " · ".
std::string plugin_subtitle(const PluginEntry& plugin);

}  // namespace app
