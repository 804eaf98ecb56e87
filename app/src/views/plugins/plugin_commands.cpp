#include "app/src/views/plugins/plugin_commands.h"

#include "app/src/core/engine_catalogue_messages.h"
#include "app/src/core/mcp_status.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/save_state.h"
#include "app/src/model/mcp_list.h"
#include "app/src/model/plugin_list.h"
#include "app/src/model/provider_list.h"
#include "app/src/model/text.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/plugins/panel_text_fields.h"
#include "app/src/work/catalogue_requests.h"
#include "app/src/work/engine_catalogue_requests.h"
#include "app/src/work/panel_requests.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace app {

namespace {

void say_panel_not_ready(std::optional<std::string>& notice) { notice = kPanelNotReady; }

void on_skills_filter_event(Root& root, const TextFieldEvent& e, ui::Window& window,
                            ui::Context<Root>& cx) {
  if (e.kind == TextFieldEvent::Changed) root.model.plugins_panel.query = e.text;
  if (e.kind == TextFieldEvent::Cancelled)
    (void)dispatch_command(root, command::ClosePlugins{}, window, cx);
}

}  // namespace

void reload_commands_and_plugins(Root& root) {
  if (!root.blocking) return;
  start_commands_request(*root.blocking, root.model.active_project, root.sender);
  start_plugins_request(project_client(*root.blocking, root.model), root.sender);
  reload_mcp_status(root);
}

void close_plugins_state(Root& root) {
  PluginsPanelState& panel = root.model.plugins_panel;
  panel.query.clear();
  panel.pending_removal.reset();
  root.view.panels->skills_filter.reset();
}

json::Value run_command(CommandFrame& f, command::OpenPlugins&) {
  Root& root = f.root;
  const bool was_open = overlay_open(root, Overlay::Plugins);
  open_overlay(f, Overlay::Plugins);
  PluginsPanelState& panel = root.model.plugins_panel;
  panel.error.reset();
  panel.pending_removal.reset();
  if (!was_open || !root.view.panels->skills_filter) {
    panel.query.clear();
    root.view.panels->skills_filter = make_panel_field(
        f.window, f.cx,
        {.id = "plugins-filter-field", .placeholder = "Filter skills", .plain = true},
        on_skills_filter_event);
  }
  take_overlay_focus(root, Overlay::Plugins);
  reload_commands_and_plugins(root);
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::ClosePlugins&) {
  drop_field_after_event(f.root.view.panels->skills_filter, f.cx);
  if (close_overlay(f.root, Overlay::Plugins)) f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SetPluginEnabled& c) {
  Root& root = f.root;
  PluginsPanelState& panel = root.model.plugins_panel;
  panel.error.reset();
  // The switch moves at once; the next list says what the engine made of it.
  if (auto it = std::ranges::find(root.model.plugins, c.plugin, &PluginEntry::name);
      it != root.model.plugins.end())
    it->enabled = c.enabled;
  f.cx.notify();
  if (!root.blocking) {
    say_panel_not_ready(panel.error);
    return ok_result();
  }
  start_plugin_enable_request(project_client(*root.blocking, root.model), root.sender, c.plugin,
                              c.enabled);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::RemovePlugin& c) {
  Root& root = f.root;
  PluginsPanelState& panel = root.model.plugins_panel;
  panel.error.reset();
  panel.pending_removal.reset();
  std::erase_if(root.model.plugins, [&](const PluginEntry& p) { return p.name == c.plugin; });
  f.cx.notify();
  if (!root.blocking) {
    say_panel_not_ready(panel.error);
    return ok_result();
  }
  start_plugin_remove_request(project_client(*root.blocking, root.model), root.sender, c.plugin);
  return ok_result();
}

void handle_message(Root& root, message::Plugins& m) {
  PluginsPanelState& panel = root.model.plugins_panel;
  if (!m.plugins) {
    panel.loaded = true;
    panel.error = "Could not load the plugins: " + m.plugins.error();
    return;
  }
  set_plugins(root.model, *m.plugins);
}

void handle_message(Root& root, message::PluginChanged& m) {
  if (!m.outcome)
    root.model.plugins_panel.error = "Could not change the plugin: " + m.outcome.error();
  reload_commands_and_plugins(root);
}

}  // namespace app
