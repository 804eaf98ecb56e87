#pragma once
// The saved part of the model, gathered for the settings file. Model and agent choices,
// permission modes and drafts live only as long as the application runs.
#include "app/src/model/app_model.h"
#include "app/src/settings/settings_file.h"

namespace app {

SettingsFile collect_settings_file(const AppModel& model);

}  // namespace app
