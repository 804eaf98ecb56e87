#pragma once
// The plugins and skills panel: the installed plugins with their switches and the removal that
// asks first, and the project's skills under a filter. It is a view of its own: it tracks its own
// focus handle in the key context "Plugins" and registers its controls in the window's registry
// of reachable controls, and it holds its skills filter. The lists and the panel's state live in
// the model, so the window hands them over before each frame; what the person does there (the
// filter typed in too) it tells the window as an event.
#include "app/src/model/model_records.h"
#include "app/src/model/plugin_records.h"
#include "app/src/views/plugins/panel_field.h"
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

// What the panel shows: the model's plugins, skills and panel state.
struct PluginsShown {
  std::vector<PluginEntry> plugins;
  std::vector<SkillEntry> skills;
  PluginsPanelState state;
};

// Escape (in the filter too), the close button or a press on the backdrop.
struct PluginsDismissed {};
// The skills filter's text, as it is typed.
struct PluginsFilterTyped {
  std::string query;
};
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
using PluginsEvent =
    std::variant<PluginsDismissed, PluginsFilterTyped, PluginsRefreshPressed, PluginTogglePressed,
                 PluginRemovalAsked, PluginRemovePressed, PluginRemovalKept>;

struct PluginsPanel {
  using Event = PluginsEvent;

  // The window's registry, where the controls are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle, which the keyboard falls back to when there is no field.
  ui::FocusHandle focus = ui::FocusHandle::create();
  // The skills filter while the panel is open.
  std::optional<PanelField> filter;
  PluginsShown shown;

  // A fresh, empty filter in place of any it had.
  void make_filter(ui::Window& window, ui::Context<PluginsPanel>& cx);

  ui::AnyElement render(ui::Window& window, ui::Context<PluginsPanel>& cx);
};

}  // namespace app
