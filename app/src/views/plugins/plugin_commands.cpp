#include "app/src/views/plugins/plugin_commands.h"

#include "app/src/core/mcp_status.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/plugins/panel_text_fields.h"
#include "app/src/views/plugins/plugins_feature.h"
#include "ui/src/ui.h"

namespace app {

namespace {

PluginsFrame plugins_frame(Root& root) {
  return {root.model, *root.view.panels, root.blocking ? &*root.blocking : nullptr, root.sender};
}

void on_skills_filter_event(Root& root, const TextFieldEvent& e, ui::Window& window,
                            ui::Context<Root>& cx) {
  if (e.kind == TextFieldEvent::Changed) root.model.plugins_panel.query = e.text;
  if (e.kind == TextFieldEvent::Cancelled)
    (void)dispatch_command(root, command::ClosePlugins{}, window, cx);
}

}  // namespace

void reload_commands_and_plugins(Root& root) {
  PluginsFrame f = plugins_frame(root);
  reload_commands_and_plugins(f);
  reload_mcp_status(root);
}

void close_plugins_state(Root& root) {
  PluginsFrame f = plugins_frame(root);
  close_plugins_panel(f);
}

json::Value run_command(CommandFrame& f, command::OpenPlugins&) {
  Root& root = f.root;
  const bool was_open = overlay_open(root, Overlay::Plugins);
  open_overlay(f, Overlay::Plugins);
  const bool fresh = !was_open || !root.view.panels->skills_filter;
  PluginsFrame frame = plugins_frame(root);
  open_plugins_panel(frame, fresh);
  if (fresh)
    root.view.panels->skills_filter = make_panel_field(
        f.window, f.cx,
        {.id = "plugins-filter-field", .placeholder = "Filter skills", .plain = true},
        on_skills_filter_event);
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
  f.cx.notify();
  PluginsFrame frame = plugins_frame(f.root);
  return set_plugin_enabled(frame, c.plugin, c.enabled);
}

json::Value run_command(CommandFrame& f, command::RemovePlugin& c) {
  f.cx.notify();
  PluginsFrame frame = plugins_frame(f.root);
  return remove_plugin(frame, c.plugin);
}

std::optional<PluginsShown> plugins_shown(const Root& root) {
  const AppModel& model = root.model;
  if (!model.overlays[Overlay::Plugins] || !root.view.panels->skills_filter) return std::nullopt;
  return PluginsShown{model.plugins, model.skills, model.plugins_panel,
                      root.view.panels->skills_filter->field.downgrade()};
}

void on_plugins_event(Root& root, const PluginsEvent& event, ui::Window& window,
                      ui::Context<Root>& cx) {
  struct Visit {
    Root& root;
    ui::Window& window;
    ui::Context<Root>& cx;
    void run(RootCommand command) const { run_root_command(root, std::move(command), window, cx); }
    // The confirmation of a removal comes and goes without the engine.
    void ask_removal(std::optional<std::string> plugin) const {
      root.model.plugins_panel.pending_removal = std::move(plugin);
      root.dirty = true;
      cx.notify();
    }
    void operator()(const PluginsDismissed&) const {
      run(command::ClosePlugins{});
      cx.notify();
    }
    void operator()(const PluginsRefreshPressed&) const {
      root.model.plugins_panel.error.reset();
      reload_commands_and_plugins(root);
      refresh_state(root);
      cx.notify();
    }
    void operator()(const PluginTogglePressed& e) const {
      run(command::SetPluginEnabled{e.plugin, e.on});
    }
    void operator()(const PluginRemovalAsked& e) const { ask_removal(e.plugin); }
    void operator()(const PluginRemovePressed& e) const { run(command::RemovePlugin{e.plugin}); }
    void operator()(const PluginRemovalKept&) const { ask_removal(std::nullopt); }
  };
  std::visit(Visit{root, window, cx}, event);
}

std::optional<ui::FocusHandle> plugins_focus_target(const Root& root, const ui::App& app) {
  return plugins_focus_target(*root.view.panels, app);
}

void handle_message(Root& root, message::Plugins& m) {
  PluginsFrame f = plugins_frame(root);
  apply_plugins(f, m);
}

void handle_message(Root& root, message::PluginChanged& m) {
  PluginsFrame f = plugins_frame(root);
  apply_plugin_change(f, m);
  reload_commands_and_plugins(root);
}

}  // namespace app
