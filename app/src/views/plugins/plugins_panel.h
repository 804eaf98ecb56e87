#pragma once
// The plugins and skills panel: the installed plugins with their switches and the removal that
// asks first, and the project's skills under a filter. It is a view of its own: it tracks its own
// focus handle in the key context "Plugins" and registers its controls in the window's registry
// of reachable controls. The lists and the panel's state live in the model and its filter field
// in the root, so the window hands them over before each frame; what the person does there it
// tells the window as an event.
#include "app/src/model/model_records.h"
#include "app/src/model/plugin_records.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"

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

// What the panel shows: the model's plugins, skills and panel state, and the root's filter field
// (not kept alive by the panel: the root drops it when the panel closes).
struct PluginsShown {
  std::vector<PluginEntry> plugins;
  std::vector<SkillEntry> skills;
  PluginsPanelState state;
  ui::WeakEntity<TextField> filter;
};

// Escape, the close button or a press on the backdrop.
struct PluginsDismissed {};
// "Refresh": the plugins and commands asked for again.
struct PluginsRefreshPressed {};
// A plugin's switch, to be turned `on`.
struct PluginTogglePressed {
  std::string plugin;
  bool on = false;
};
// A plugin's trash can: its row asks to confirm.
struct PluginRemovalAsked {
  std::string plugin;
};
// The row's "Remove".
struct PluginRemovePressed {
  std::string plugin;
};
// The row's "Cancel": the plugin is kept.
struct PluginRemovalKept {};
using PluginsEvent = std::variant<PluginsDismissed, PluginsRefreshPressed, PluginTogglePressed,
                                  PluginRemovalAsked, PluginRemovePressed, PluginRemovalKept>;

struct PluginsPanel {
  using Event = PluginsEvent;

  // The window's registry, where the controls are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle, which the keyboard falls back to when there is no field.
  ui::FocusHandle focus = ui::FocusHandle::create();
  PluginsShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<PluginsPanel>& cx);
};

}  // namespace app
