#include "app/src/views/plugins/provider_commands.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/provider_list.h"
#include "app/src/model/text.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/plugins/panel_text_fields.h"
#include "app/src/views/plugins/providers_feature.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

ProvidersFrame providers_frame(Root& root) {
  return {root.model, *root.view.panels, root.view.overlays.slot(Overlay::Providers),
          root.blocking ? &*root.blocking : nullptr, root.sender};
}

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
  if (e.kind == TextFieldEvent::Submitted) submit_provider_key(root, window, cx);
  if (e.kind == TextFieldEvent::Cancelled) {
    root.model.providers_panel.key_for.reset();
    drop_field_after_event(root.view.panels->provider_key, cx);
    take_overlay_focus(root, Overlay::Providers);
  }
}

}  // namespace

void request_providers(Root& root) {
  ProvidersFrame f = providers_frame(root);
  request_providers(f);
}

void start_provider_key_entry(Root& root, const std::string& id, ui::Window& window,
                              ui::Context<Root>& cx) {
  ProvidersFrame f = providers_frame(root);
  begin_provider_key_entry(f, id);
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

void submit_provider_key(Root& root, ui::Window& window, ui::Context<Root>& cx) {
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
  ProvidersFrame f = providers_frame(root);
  close_providers_panel(f);
}

std::optional<ProvidersShown> providers_shown(const Root& root) {
  const AppModel& model = root.model;
  const PanelFields& fields = *root.view.panels;
  if (!model.overlays[Overlay::Providers] || !fields.provider_search) return std::nullopt;
  ProvidersShown shown{.none_listed = model.providers.empty(),
                       .state = model.providers_panel,
                       .search = fields.provider_search->field.downgrade()};
  for (const ProviderEntry& p : visible_providers(model)) shown.visible.push_back(p);
  if (const auto& saving = model.providers_panel.saving)
    shown.saving_name = provider_display_name(model, *saving);
  if (fields.provider_key) shown.key = fields.provider_key->held.field.downgrade();
  return shown;
}

void on_providers_event(Root& root, const ProvidersEvent& event, ui::Window& window,
                        ui::Context<Root>& cx) {
  struct Visit {
    Root& root;
    ui::Window& window;
    ui::Context<Root>& cx;
    void operator()(const ProvidersDismissed&) const {
      run_root_command(root, command::CloseProviders{}, window, cx);
      cx.notify();
    }
    void operator()(const ProviderKeyEntryPressed& e) const {
      start_provider_key_entry(root, e.provider, window, cx);
      refresh_state(root);
    }
    void operator()(const ProviderKeySavePressed&) const {
      if (!root.model.providers_panel.saving) submit_provider_key(root, window, cx);
      refresh_state(root);
      cx.notify();
    }
    void operator()(const ProviderKeyCancelPressed&) const { cancel_provider_key_entry(root, cx); }
  };
  std::visit(Visit{root, window, cx}, event);
}

json::Value run_command(CommandFrame& f, command::OpenProviders&) {
  Root& root = f.root;
  const bool was_open = overlay_open(root, Overlay::Providers);
  open_overlay(f, Overlay::Providers);
  const bool fresh = !was_open || !root.view.panels->provider_search;
  ProvidersFrame frame = providers_frame(root);
  open_providers_panel(frame, fresh);
  if (fresh)
    root.view.panels->provider_search = make_panel_field(
        f.window, f.cx,
        {.id = "providers-search-field", .placeholder = "Search providers", .plain = true},
        on_provider_search_event);
  take_overlay_focus(root, Overlay::Providers);
  request_providers(frame);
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
  ProvidersFrame frame = providers_frame(f.root);
  json::Value result = save_provider_key(frame, c.provider, c.key);
  if (!result_error(result)) f.cx.notify();
  return result;
}

std::optional<ui::FocusHandle> providers_focus_target(const Root& root, const ui::App& app) {
  return providers_focus_target(*root.view.panels, app);
}

void handle_message(Root& root, message::ProviderAuth& m) {
  ProvidersFrame f = providers_frame(root);
  apply_provider_auth(f, m);
}

}  // namespace app
