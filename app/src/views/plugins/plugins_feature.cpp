/*
 * Changes the plugin part of the model at once and leaves the slow work to requests whose answers
 * come back as messages. The panel's `lists` counter ties the two together: asking takes a number,
 * a local change marks earlier requests as outdated, and an answer is applied only if the counter
 * accepts its number. Without an engine, requests are skipped, while a switch or removal still
 * edits the model and leaves a notice.
 */
#include "app/src/views/plugins/plugins_feature.h"

#include "app/src/model/app_model.h"
#include "app/src/model/plugin_list.h"
#include "app/src/views/plugins/panel_common.h"
#include "app/src/work/catalogue_requests.h"
#include "app/src/work/engine_catalogue_requests.h"
#include "app/src/work/panel_requests.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

void say_panel_not_ready(std::optional<std::string>& notice) { notice = kPanelNotReady; }

}  // namespace

void request_plugins(PluginsFrame& f) {
  // Returns before ask(), so no number is taken for a request that is not sent.
  if (f.engine == nullptr) return;
  start_plugins_request(project_client(*f.engine, f.model), f.sender,
                        f.model.plugins_panel.lists.ask());
}

void reload_commands_and_plugins(PluginsFrame& f) {
  // Checked here too, because the commands request dereferences the engine before request_plugins
  // makes its own check.
  if (f.engine == nullptr) return;
  start_commands_request(*f.engine, f.model.active_project, f.sender);
  request_plugins(f);
}

void open_plugins_panel(PluginsFrame& f, bool fresh) {
  PluginsPanelState& panel = f.model.plugins_panel;
  panel.error.reset();
  panel.pending_removal.reset();
  // When the panel is merely opened again its field keeps its text, so the query must stay to
  // match it.
  if (fresh) panel.query.clear();
}

void close_plugins_panel(PluginsFrame& f) {
  PluginsPanelState& panel = f.model.plugins_panel;
  panel.query.clear();
  panel.pending_removal.reset();
}

// Answers ok even without an engine; the failure is told through panel.error. A name not in the
// list changes no row, yet the request is still sent.
json::Value set_plugin_enabled(PluginsFrame& f, const std::string& plugin, bool enabled) {
  PluginsPanelState& panel = f.model.plugins_panel;
  panel.error.reset();
  // Marks the change before the request goes out, so that a list asked for earlier cannot put the
  // old switch position back.
  panel.lists.change();
  if (auto it = std::ranges::find(f.model.plugins, plugin, &PluginEntry::name);
      it != f.model.plugins.end())
    it->enabled = enabled;
  if (f.engine == nullptr) {
    say_panel_not_ready(panel.error);
    return ok_result();
  }
  start_plugin_enable_request(project_client(*f.engine, f.model), f.sender, plugin, enabled);
  return ok_result();
}

json::Value remove_plugin(PluginsFrame& f, const std::string& plugin) {
  PluginsPanelState& panel = f.model.plugins_panel;
  panel.error.reset();
  panel.lists.change();
  // The confirming row is about to go, so the question goes with it.
  panel.pending_removal.reset();
  std::erase_if(f.model.plugins, [&](const PluginEntry& p) { return p.name == plugin; });
  if (f.engine == nullptr) {
    say_panel_not_ready(panel.error);
    return ok_result();
  }
  start_plugin_remove_request(project_client(*f.engine, f.model), f.sender, plugin);
  return ok_result();
}

void apply_plugins(PluginsFrame& f, message::Plugins& m) {
  PluginsPanelState& panel = f.model.plugins_panel;
  // Older than what the panel shows; the list asked for after it, or after the change, follows.
  if (!panel.lists.take(m.number)) return;
  if (!m.plugins) {
    // A failed load counts as loaded, so an empty list stops reading "Loading…". The plugins
    // already in the model stay as they were.
    panel.loaded = true;
    panel.error = "Could not load the plugins: " + m.plugins.error();
    return;
  }
  set_plugins(f.model, *m.plugins);
}

void apply_plugin_change(PluginsFrame& f, message::PluginChanged& m) {
  if (!m.outcome) f.model.plugins_panel.error = "Could not change the plugin: " + m.outcome.error();
}

}  // namespace app
