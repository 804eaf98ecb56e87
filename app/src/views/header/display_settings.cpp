#include "app/src/views/header/display_settings.h"

#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "app/src/model/collect_settings.h"
#include "app/src/settings/app_settings.h"
#include "app/src/settings/theme.h"
#include "ui/src/ui.h"

#include <array>
#include <string>
#include <string_view>

namespace app {

namespace {

// The value as the settings file writes it: a word for the three choices, a boolean for the
// switches (their lowest bit), the number for the font size.
json::Value setting_json(std::size_t index, std::uint8_t value) {
  static constexpr std::array<std::string_view, 3> kTheme = {"system", "light", "dark"};
  static constexpr std::array<std::string_view, 3> kView = {"normal", "thinking", "verbose"};
  static constexpr std::array<std::string_view, 3> kBrowser = {"both", "builtin", "chrome"};
  auto word = [&](const std::array<std::string_view, 3>& words) {
    return value < words.size() ? json::Value(words[value]) : json::Value(std::uint64_t{value});
  };
  switch (index) {
    case 0: return word(kTheme);
    case 1: return json::Value(std::uint64_t{value});
    case 2: return word(kView);
    case 6: return word(kBrowser);
    default: return json::Value((value & 1) != 0);
  }
}

}  // namespace

json::Value run_command(CommandFrame& f, command::SetSetting& c) {
  Root& root = f.root;
  const std::size_t index = c.setting < kSettingKeys.size() ? c.setting : 0;
  AppSettings values = collect_settings_file(root.model).settings;
  const AppSettings before = values;
  if (auto set = set_setting(values, kSettingKeys[index], setting_json(index, c.value)); !set)
    return error_result(std::move(set.error()));
  show_app_settings(root.model.settings, values);
  if (index == 2) {
    // A new transcript view starts from its own defaults.
    root.view.expanded_steps.clear();
    root.view.thinking_expanded.clear();
  }
  if (values != before) {
    root.dirty = true;
    save_state(root);
  }
  apply_theme(f.cx.app(), values, root.view.window_appearance);
  f.cx.notify();
  return ok_result();
}

}  // namespace app
