#pragma once
// Hands a copy of everything the settings file keeps to the saver thread; the UI thread never
// writes the file itself.
#include "app/src/settings/settings_saver.h"

#include <optional>

namespace app {

struct AppModel;
struct Root;

// Without a saver (tests that keep no settings) the copy is dropped.
void save_state(Root& root);
// The same for a handler that sees the saver and the model but not the root.
void save_state(const std::optional<SettingsSender>& settings, const AppModel& model);

}  // namespace app
