#include "app/src/views/plugins/panel_commands.h"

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

constexpr const char* kNotReady = "The server is not ready yet.";

// A field may close its own overlay from one of its events: it is dropped once that event has
// been delivered, not while it is being delivered.
template <class T>
void drop_after_event(std::optional<T>& slot, ui::Context<Root>& cx) {
  if (!slot) return;
  auto held = std::make_shared<std::optional<T>>(std::exchange(slot, std::nullopt));
  cx.defer([held](Root&, ui::Context<Root>&) {});
}

template <class OnEvent>
HeldField make_field(ui::Window& window, ui::Context<Root>& cx, TextFieldOptions options,
                     OnEvent on_event) {
  auto field = new_text_field(cx.app(), std::move(options));
  auto events =
      cx.subscribe_in(field, window,
                      [on_event](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e,
                                 ui::Window& w, ui::Context<Root>& cx) {
                        on_event(r, e, w, cx);
                        refresh_state(r);
                        cx.notify();
                      });
  return HeldField{field, std::move(events)};
}

std::vector<ProviderEntry> provider_rows(std::vector<quelvarine::blocking::ProviderEntry> rows) {
  std::vector<ProviderEntry> out;
  out.reserve(rows.size());
  for (auto& r : rows) out.push_back({std::move(r.id), std::move(r.name), r.connected});
  return out;
}

ProviderListResult provider_result(Result<std::vector<quelvarine::blocking::ProviderEntry>> r) {
  if (!r) return std::unexpected(std::move(r.error()));
  return provider_rows(std::move(*r));
}

void take_focus(Root& root, Overlay o) {
  root.view.overlays.slot(o).request = OverlayFocusMove::Take;
}

// ---- providers ----

void on_provider_search_event(Root& root, const TextFieldEvent& e, ui::Window& window,
                              ui::Context<Root>& cx) {
  switch (e.kind) {
    case TextFieldEvent::Changed: root.model.providers_panel.query = e.text; break;
    case TextFieldEvent::Submitted:
      for (const ProviderEntry& p : visible_providers(root.model))
        if (!p.connected) return start_provider_key_entry(root, p.id, window, cx);
      break;
    case TextFieldEvent::Cancelled:
      (void)dispatch_command(root, command::CloseProviders{}, window, cx);
      break;
    default: break;
  }
}

void on_provider_key_event(Root& root, const TextFieldEvent& e, ui::Window& window,
                           ui::Context<Root>& cx) {
  if (e.kind == TextFieldEvent::Submitted) save_provider_key(root, window, cx);
  if (e.kind == TextFieldEvent::Cancelled) {
    root.model.providers_panel.key_for.reset();
    drop_after_event(root.view.panels.provider_key, cx);
    take_focus(root, Overlay::Providers);
  }
}

// ---- plugins ----

void on_skills_filter_event(Root& root, const TextFieldEvent& e, ui::Window& window,
                            ui::Context<Root>& cx) {
  if (e.kind == TextFieldEvent::Changed) root.model.plugins_panel.query = e.text;
  if (e.kind == TextFieldEvent::Cancelled)
    (void)dispatch_command(root, command::ClosePlugins{}, window, cx);
}

quelvarine::BlockingClient project_client(const Root& root) {
  return root.blocking->with_directory(root.model.active_project);
}

void say_not_ready(std::optional<std::string>& notice) { notice = kNotReady; }

}  // namespace

// ---- providers ----

void request_providers(Root& root) {
  ProvidersPanelState& panel = root.model.providers_panel;
  panel.loading = true;
  if (!root.blocking) return;
  ++panel.generation;
  start_providers_request(*root.blocking, root.sender, panel.generation);
}

void start_provider_key_entry(Root& root, const std::string& id, ui::Window& window,
                              ui::Context<Root>& cx) {
  ProvidersPanelState& panel = root.model.providers_panel;
  panel.key_for = id;
  panel.error.reset();
  panel.notice.reset();
  // The field the person typed into before goes with whatever was in it.
  drop_after_event(root.view.panels.provider_key, cx);
  root.view.panels.provider_key =
      ProviderKeyEntry{id, make_field(window, cx,
                                      {.id = "provider-key-field-" + id,
                                       .placeholder = "Paste your API key",
                                       .masked = true,
                                       .plain = true},
                                      on_provider_key_event)};
  take_focus(root, Overlay::Providers);
  cx.notify();
}

void save_provider_key(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  ProvidersPanelState& panel = root.model.providers_panel;
  if (!panel.key_for || !root.view.panels.provider_key) return;
  const std::string key(
      trim_unicode(text_field_text(root.view.panels.provider_key->held.field, cx.app())));
  if (key.empty()) {
    panel.error = "Paste an API key first.";
    cx.notify();
    return;
  }
  // The overlay shows the outcome when it arrives; the command's own answer is not shown.
  (void)dispatch_command(root, command::SaveProviderKey{*panel.key_for, key}, window, cx);
}

void cancel_provider_key_entry(Root& root, ui::Context<Root>& cx) {
  root.model.providers_panel.key_for.reset();
  drop_after_event(root.view.panels.provider_key, cx);
  take_focus(root, Overlay::Providers);
  cx.notify();
  refresh_state(root);
}

void close_providers_state(Root& root) {
  root.model.providers_panel.key_for.reset();
  root.view.panels.provider_search.reset();
  root.view.panels.provider_key.reset();
}

json::Value run_command(CommandFrame& f, command::OpenProviders&) {
  Root& root = f.root;
  const bool was_open = overlay_open(root, Overlay::Providers);
  open_overlay(f, Overlay::Providers);
  ProvidersPanelState& panel = root.model.providers_panel;
  panel.error.reset();
  panel.notice.reset();
  if (!was_open || !root.view.panels.provider_search) {
    panel.query.clear();
    panel.order.clear();
    panel.key_for.reset();
    root.view.panels.provider_key.reset();
    root.view.panels.provider_search = make_field(
        f.window, f.cx,
        {.id = "providers-search-field", .placeholder = "Search providers", .plain = true},
        on_provider_search_event);
  }
  take_focus(root, Overlay::Providers);
  request_providers(root);
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::CloseProviders&) {
  drop_after_event(f.root.view.panels.provider_search, f.cx);
  drop_after_event(f.root.view.panels.provider_key, f.cx);
  if (close_overlay(f.root, Overlay::Providers)) f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SaveProviderKey& c) {
  Root& root = f.root;
  if (!root.blocking) return error_result("the server is not ready yet");
  if (root.model.providers_panel.saving) return error_result("a key is already being saved");
  mark_provider_key_saving(root.model, c.provider);
  start_provider_key_request(*root.blocking, root.sender, c.provider, std::exchange(c.key, {}));
  f.cx.notify();
  return ok_result();
}

void handle_message(Root& root, message::ProviderAuth& m) {
  if (!m.provider) {
    if (m.providers)
      apply_provider_list(root.model, m.generation, provider_result(std::move(*m.providers)));
    return;
  }
  std::optional<ProviderListResult> reloaded;
  if (m.providers) reloaded = provider_result(std::move(*m.providers));
  if (!apply_provider_key_result(root.model, *m.provider, m.error, std::move(reloaded))) return;
  if (!root.model.providers_panel.key_for && root.view.panels.provider_key) {
    root.view.panels.provider_key.reset();
    if (overlay_open(root, Overlay::Providers)) take_focus(root, Overlay::Providers);
  }
  // The newly connected provider's models reach the model picker.
  if (root.blocking) start_model_catalog_request(project_client(root), root.sender);
}

// ---- plugins ----

void reload_commands_and_plugins(Root& root) {
  if (!root.blocking) return;
  start_commands_request(*root.blocking, root.model.active_project, root.sender);
  start_plugins_request(project_client(root), root.sender);
  reload_mcp_status(root);
}

void close_plugins_state(Root& root) {
  PluginsPanelState& panel = root.model.plugins_panel;
  panel.query.clear();
  panel.pending_removal.reset();
  root.view.panels.skills_filter.reset();
}

json::Value run_command(CommandFrame& f, command::OpenPlugins&) {
  Root& root = f.root;
  const bool was_open = overlay_open(root, Overlay::Plugins);
  open_overlay(f, Overlay::Plugins);
  PluginsPanelState& panel = root.model.plugins_panel;
  panel.error.reset();
  panel.pending_removal.reset();
  if (!was_open || !root.view.panels.skills_filter) {
    panel.query.clear();
    root.view.panels.skills_filter =
        make_field(f.window, f.cx,
                   {.id = "plugins-filter-field", .placeholder = "Filter skills", .plain = true},
                   on_skills_filter_event);
  }
  take_focus(root, Overlay::Plugins);
  reload_commands_and_plugins(root);
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::ClosePlugins&) {
  drop_after_event(f.root.view.panels.skills_filter, f.cx);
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
    say_not_ready(panel.error);
    return ok_result();
  }
  start_plugin_enable_request(project_client(root), root.sender, c.plugin, c.enabled);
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
    say_not_ready(panel.error);
    return ok_result();
  }
  start_plugin_remove_request(project_client(root), root.sender, c.plugin);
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

// ---- MCP ----

json::Value request_mcp_connection(Root& root, const std::string& name, bool connect,
                                   std::optional<ReplySlot> reply) {
  McpPanelState& panel = root.model.mcp_panel;
  if (!root.blocking) {
    panel.error = kNotReady;
    json::Value result = error_result(kNotReady);
    if (reply) (void)reply->send(result);
    return result;
  }
  panel.error.reset();
  panel.pending_server = name;
  start_mcp_connection_request(project_client(root), root.sender, name, connect, std::move(reply));
  return ok_result();
}

json::Value set_mcp_connection(Root& root, const std::string& name, bool connect,
                               std::optional<ReplySlot> reply) {
  if (note_mcp_switch(root.model, name, connect)) save_state(root);
  return request_mcp_connection(root, name, connect, std::move(reply));
}

void apply_mcp_off_setting(Root& root) {
  if (auto name = next_mcp_to_turn_off(root.model))
    (void)request_mcp_connection(root, *name, false, std::nullopt);
}

json::Value run_command(CommandFrame& f, command::OpenMcp&) {
  open_overlay(f, Overlay::Mcp);
  reload_mcp_status(f.root);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::CloseMcp&) {
  if (close_overlay(f.root, Overlay::Mcp)) f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::ConnectMcpServer& c) {
  f.cx.notify();
  return set_mcp_connection(f.root, c.server, true, std::exchange(f.reply, std::nullopt));
}

json::Value run_command(CommandFrame& f, command::DisconnectMcpServer& c) {
  f.cx.notify();
  return set_mcp_connection(f.root, c.server, false, std::exchange(f.reply, std::nullopt));
}

void handle_message(Root& root, message::Mcp& m) {
  McpPanelState& panel = root.model.mcp_panel;
  panel.loaded = true;
  if (!m.servers) {
    panel.error = "Could not load the MCP servers: " + m.servers.error();
    return;
  }
  root.model.mcp.servers = mcp_entries(*m.servers);
  apply_mcp_off_setting(root);
}

void handle_message(Root& root, message::McpChanged& m) {
  McpPanelState& panel = root.model.mcp_panel;
  if (panel.pending_server == m.server) panel.pending_server.reset();
  if (!m.servers) {
    std::fputs(fmt::format("cannot reload the MCP servers: {}\n", m.servers.error()).c_str(),
               stderr);
  } else {
    root.model.mcp.servers = mcp_entries(*m.servers);
    panel.loaded = true;
  }
  apply_mcp_off_setting(root);
  std::optional<std::string> error;
  if (!m.outcome) {
    // The server's own error, when the engine reports one, says best why it did not connect.
    std::string why = m.outcome.error();
    if (const auto it = std::ranges::find(root.model.mcp.servers, m.server, &McpServerEntry::name);
        m.connect && it != root.model.mcp.servers.end() && it->error && !it->error->empty())
      why = *it->error;
    if (why.ends_with('.')) why.pop_back();
    error =
        fmt::format("Could not {} {}: {}.", m.connect ? "connect" : "disconnect", m.server, why);
    panel.error = error;
  }
  if (m.reply) (void)m.reply->send(error ? error_result(*error) : ok_result());
}

// ---- the overlays together ----

std::optional<ui::FocusHandle> panel_focus_target(Root& root, Overlay o, ui::Window& window) {
  const PanelFields& p = root.view.panels;
  const HeldField* held = nullptr;
  if (o == Overlay::Providers)
    held = p.provider_key      ? &p.provider_key->held
           : p.provider_search ? &*p.provider_search
                               : nullptr;
  if (o == Overlay::Plugins && p.skills_filter) held = &*p.skills_filter;
  if (!held) return std::nullopt;
  return held->field.read(window.app()).focus_handle;
}

void load_panels_on_ready(Root& root) {
  reload_mcp_status(root);
  // The settings panel counts the same providers the overlay lists, so the list is there from
  // the start, not only once the overlay was opened.
  request_providers(root);
}

}  // namespace app
