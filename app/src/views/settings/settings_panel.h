#pragma once
// The settings panel: a modal overlay with nine sections listed on the left and the chosen one
// on the right. It is a view of its own: it tracks its own focus handle in the key context
// "Settings" and registers its controls in the window's registry of reachable controls. What it
// shows (the settings, the engine's lists, the section kept across closing and opening) the
// window hands it before each frame; every change the person makes there it tells the window as
// an event, and the window runs it as a root command.
#include "app/src/model/model_records.h"
#include "app/src/model/plugin_records.h"
#include "app/src/model/root_command.h"
#include "ui/src/element.h"
#include "ui/src/focus.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

enum class SettingsSection : std::uint8_t {
  General,
  Account,
  Models,
  Permissions,
  Mcp,
  Plugins,
  Status,
  Shortcuts,
  About
};
inline constexpr std::size_t kSettingsSectionCount = 9;

// What the panel shows of the model, and the section the window keeps for it.
struct SettingsShown {
  SettingsView settings;
  std::vector<ProviderEntry> providers;
  bool providers_loaded = false;
  std::vector<McpServerEntry> mcp_servers;
  std::vector<PluginEntry> plugins;
  ServerState server;
  std::uint8_t section = 0;  // a SettingsSection
  // Why the desktop cannot show notifications, when it cannot.
  std::optional<std::string> notifications_off;
};

// Escape, the close button or a press on the backdrop.
struct SettingsDismissed {};
// A section's tab.
struct SettingsSectionChosen {
  std::uint8_t section = 0;
};
// A control that changes something: a setting, the model, the permission mode.
struct SettingsCommandChosen {
  RootCommand command;
};
// A button that leads to another overlay: the panel closes first, then `open` runs.
struct SettingsHandedOver {
  RootCommand open;
};
using SettingsEvent = std::variant<SettingsDismissed, SettingsSectionChosen, SettingsCommandChosen,
                                   SettingsHandedOver>;

struct SettingsOverlay {
  using Event = SettingsEvent;

  // The window's registry, where the tabs and controls are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle: the keyboard moves here when the panel opens.
  ui::FocusHandle focus = ui::FocusHandle::create();
  SettingsShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<SettingsOverlay>& cx);
};

// The font size choice shown as selected: 0 "S" below 15, 1 "M" at 15, 2 "L" above.
std::uint8_t font_size_choice(std::uint8_t font_size);

}  // namespace app
