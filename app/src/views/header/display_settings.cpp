/*
 * Applies one setting change to a copy of the settings, so a refused change leaves the model's own
 * untouched.
 */
#include "app/src/views/header/display_settings.h"

#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "app/src/settings/app_settings.h"
#include "app/src/settings/theme.h"
#include "ui/src/ui.h"

namespace app {

json::Value run_command(CommandFrame& f, command::SetSetting& c) {
  Root& root = f.root;
  AppSettings& shown = root.model.settings;
  AppSettings values = shown;
  if (auto set = apply_setting_change(values, c); !set) return error_result(std::move(set.error()));
  // Compared before the assignment: `shown` refers to the model's own settings.
  const bool changed = values != shown;
  shown = values;
  if (c.names(&AppSettings::transcript_view)) {
    // A new transcript view starts from its own defaults.
    root.view.expanded_steps.clear();
    root.view.thinking_expanded.clear();
  }
  if (changed) {
    root.dirty = true;
    save_state(root);
  }
  // This runs for an unchanged value too; only the save depends on a difference.
  apply_theme(f.cx.app(), values, root.view.window_appearance);
  f.cx.notify();
  return ok_result();
}

}  // namespace app
