/*
 * Carries commands, panel events and engine answers from the root to the frame handlers that
 * change the model. A press in the panel arrives as an event, is turned into a command or a direct
 * model edit, and shows once hand_plugins_view copies the model into the panel for drawing. The
 * typed filter lives twice, as the panel's field and as the model's query, so opening and closing
 * must handle both together.
 */
#include "app/src/views/plugins/plugin_commands.h"

#include "app/src/core/mcp_status.h"
#include "app/src/core/overlays_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/plugins/panel_common.h"
#include "app/src/views/plugins/plugins_feature.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// The engine pointer is null while root.blocking is empty, and otherwise points into that
// optional. A frame is therefore built anew for each call and not kept.
PluginsFrame plugins_frame(Root& root) {
  return {root.model, root.blocking ? &*root.blocking : nullptr, root.sender};
}

}  // namespace

// The frame argument selects the overload in plugins_feature, so this is not recursion.
void request_plugins(Root& root) {
  PluginsFrame f = plugins_frame(root);
  request_plugins(f);
}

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
  // The view has to exist before its filter can be read or made.
  const ui::Entity<PluginsPanel>& panel = plugins_panel(root, f.window, f.cx);
  // Read before open_overlay, which would otherwise hide that the panel had been closed.
  const bool was_open = overlay_open(root, Overlay::Plugins);
  open_overlay(f, Overlay::Plugins);
  // An open panel that still has its filter keeps the typed text; a closed one, or one without its
  // field, starts over. Opening twice in a row thus gives fresh = true, then false.
  const bool fresh = !was_open || !panel.read(f.cx.app()).filter;
  PluginsFrame frame = plugins_frame(root);
  open_plugins_panel(frame, fresh);
  if (fresh)
    panel.update(f.cx.app(), [&](PluginsPanel& p, ui::Context<PluginsPanel>& c) {
      p.make_filter(f.window, c);
    });
  // Comes after make_filter, because plugins_focus_target has no field to offer until then.
  take_overlay_focus(root.view.overlays.slot(Overlay::Plugins));
  reload_commands_and_plugins(root);
  f.cx.notify();
  return ok_result();
}

// The filter is dropped even if the overlay was already closed, but a redraw is asked for only
// when close_overlay reports a change.
json::Value run_command(CommandFrame& f, command::ClosePlugins&) {
  if (const auto& panel = f.root.view.overlays.plugins.entity)
    panel->update(f.cx.app(), [](PluginsPanel& p, auto&) { p.filter.reset(); });
  if (close_overlay(f.root, Overlay::Plugins)) f.cx.notify();
  return ok_result();
}

// Redraws whatever the outcome, since without an engine the handler still leaves a notice to show.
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

bool hand_plugins_view(Root& root, const ui::Entity<PluginsPanel>& panel, ui::Context<Root>& cx) {
  const AppModel& model = root.model;
  const bool open = model.overlays[Overlay::Plugins];
  return panel.update(cx.app(), [&](PluginsPanel& p, ui::Context<PluginsPanel>&) {
    if (!open) {
      p.filter.reset();
      return false;
    }
    // The lists are copied, so the panel draws from its own snapshot and later model changes show
    // only after the next hand-over.
    p.shown = PluginsShown{model.plugins, model.skills, model.plugins_panel};
    return p.filter.has_value();
  });
}

namespace {

// Runs on the root, outside the panel's own code. Every alternative of PluginsEvent needs an
// overload in Visit, or std::visit does not compile.
void on_plugins_event(Root& root, const PluginsEvent& event, ui::Window& window,
                      ui::Context<Root>& cx) {
  struct Visit : RootEventVisit {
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
    void operator()(const PluginsFilterTyped& e) const {
      // A filter its panel has closed on, not yet let go, filters nothing.
      if (!root.model.overlays[Overlay::Plugins]) return;
      // The query goes to the model, and the panel sees it again through its snapshot, where it
      // narrows the skill rows.
      root.model.plugins_panel.query = e.query;
      refresh_state(root);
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

}  // namespace

const ui::Entity<PluginsPanel>& plugins_panel(Root& root, ui::Window& window,
                                              ui::Context<Root>& cx) {
  OverlaysState& overlays = root.view.overlays;
  return own_overlay_view(
      overlays, Overlay::Plugins, overlays.plugins, [&] { return PluginsPanel{root.view.a11y}; },
      on_plugins_event, window, cx);
}

std::optional<ui::FocusHandle> plugins_focus_target(const Root& root, const ui::App& app) {
  const auto& panel = root.view.overlays.plugins.entity;
  if (!panel || !panel->read(app).filter) return std::nullopt;
  return panel->read(app).filter->field.read(app).focus_handle;
}

void handle_message(Root& root, message::Plugins& m) {
  PluginsFrame f = plugins_frame(root);
  apply_plugins(f, m);
}

// Reloads after a failure as well as a success: the switch or removal was already applied to the
// model, and the fresh list is what corrects it if the engine refused.
void handle_message(Root& root, message::PluginChanged& m) {
  PluginsFrame f = plugins_frame(root);
  apply_plugin_change(f, m);
  reload_commands_and_plugins(root);
}

}  // namespace app
