#include "app/src/views/plugins/provider_commands.h"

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
    drop_field_after_event(root.view.panels->provider_key, cx);
    take_overlay_focus(root, Overlay::Providers);
  }
}

}  // namespace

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
  drop_field_after_event(root.view.panels->provider_key, cx);
  root.view.panels->provider_key =
      ProviderKeyEntry{id, make_panel_field(window, cx,
                                            {.id = "provider-key-field-" + id,
                                             .placeholder = "Paste your API key",
                                             .masked = true,
                                             .plain = true},
                                            on_provider_key_event)};
  take_overlay_focus(root, Overlay::Providers);
  cx.notify();
}

void save_provider_key(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  ProvidersPanelState& panel = root.model.providers_panel;
  if (!panel.key_for || !root.view.panels->provider_key) return;
  const std::string key(
      trim_unicode(text_field_text(root.view.panels->provider_key->held.field, cx.app())));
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
  drop_field_after_event(root.view.panels->provider_key, cx);
  take_overlay_focus(root, Overlay::Providers);
  cx.notify();
  refresh_state(root);
}

void close_providers_state(Root& root) {
  root.model.providers_panel.key_for.reset();
  root.view.panels->provider_search.reset();
  root.view.panels->provider_key.reset();
}

json::Value run_command(CommandFrame& f, command::OpenProviders&) {
  Root& root = f.root;
  const bool was_open = overlay_open(root, Overlay::Providers);
  open_overlay(f, Overlay::Providers);
  ProvidersPanelState& panel = root.model.providers_panel;
  panel.error.reset();
  panel.notice.reset();
  if (!was_open || !root.view.panels->provider_search) {
    panel.query.clear();
    panel.order.clear();
    panel.key_for.reset();
    root.view.panels->provider_key.reset();
    root.view.panels->provider_search = make_panel_field(
        f.window, f.cx,
        {.id = "providers-search-field", .placeholder = "Search providers", .plain = true},
        on_provider_search_event);
  }
  take_overlay_focus(root, Overlay::Providers);
  request_providers(root);
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::CloseProviders&) {
  drop_field_after_event(f.root.view.panels->provider_search, f.cx);
  drop_field_after_event(f.root.view.panels->provider_key, f.cx);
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
  if (!root.model.providers_panel.key_for && root.view.panels->provider_key) {
    root.view.panels->provider_key.reset();
    if (overlay_open(root, Overlay::Providers)) take_overlay_focus(root, Overlay::Providers);
  }
  // The newly connected provider's models reach the model picker.
  if (root.blocking)
    start_model_catalog_request(project_client(*root.blocking, root.model), root.sender);
}

}  // namespace app
