/*
 * Copies the model's settings into one settings file value and sends it through the sender, when
 * there is one.
 */
#include "app/src/core/save_state.h"

#include "app/src/core/root.h"
#include "app/src/model/collect_settings.h"

namespace app {

void save_state(Root& root) { save_state(root.settings, root.model); }

void save_state(const std::optional<SettingsSender>& settings, const AppModel& model) {
  if (settings) settings->send(collect_settings_file(model));
}

}  // namespace app
