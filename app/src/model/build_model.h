#pragma once
// The window's one model, made from the settings file as loaded at start-up.
#include "app/src/model/app_model.h"
#include "app/src/settings/settings_file.h"

namespace app {

AppModel build_model(SettingsFile settings);

}  // namespace app
