/*
 * Carries out the providers overlay's work on the model's providers_panel and starts the engine
 * requests whose answers come back through the frame's sender. Listing and key saving both end in
 * apply_provider_auth, which tells them apart by whether the answer names a provider. Keys are
 * saved one at a time: save_provider_key turns a second one down while `saving` is set.
 */
#include "app/src/views/plugins/providers_feature.h"

#include "app/src/core/overlays_state.h"
#include "app/src/model/app_model.h"
#include "app/src/model/provider_list.h"
#include "app/src/views/plugins/panel_common.h"
#include "app/src/work/engine_catalogue_requests.h"
#include "app/src/work/panel_requests.h"
#include "ui/src/ui.h"

#include <utility>
#include <vector>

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

}  // namespace

void request_providers(ProvidersFrame& f) {
  ProvidersPanelState& panel = f.model.providers_panel;
  panel.loading = true;
  if (f.engine == nullptr) return;
  // The new number goes out with the request and comes back in the answer's `generation`, so a
  // list can be matched to the request that asked for it. Without an engine the number stays as it
  // was.
  ++panel.generation;
  start_providers_request(*f.engine, f.sender, panel.generation);
}

void open_providers_panel(ProvidersFrame& f, bool fresh) {
  ProvidersPanelState& panel = f.model.providers_panel;
  panel.error.reset();
  panel.notice.reset();
  if (!fresh) return;
  panel.query.clear();
  panel.order.clear();
  panel.key_for.reset();
}

void close_providers_panel(ProvidersFrame& f) { f.model.providers_panel.key_for.reset(); }

void begin_provider_key_entry(ProvidersFrame& f, const std::string& provider) {
  ProvidersPanelState& panel = f.model.providers_panel;
  panel.key_for = provider;
  panel.error.reset();
  panel.notice.reset();
}

json::Value save_provider_key(ProvidersFrame& f, const std::string& provider, std::string& key) {
  if (f.engine == nullptr) return error_result("the server is not ready yet");
  if (f.model.providers_panel.saving) return error_result("a key is already being saved");
  mark_provider_key_saving(f.model, provider);
  start_provider_key_request(*f.engine, f.sender, provider, std::exchange(key, {}));
  return ok_result();
}

void apply_provider_auth(ProvidersFrame& f, message::ProviderAuth& m) {
  if (!m.provider) {
    if (m.providers)
      apply_provider_list(f.model, m.generation, provider_result(std::move(*m.providers)));
    return;
  }
  // Stays empty when the answer brought no list at all, which differs from a list that was asked
  // for and failed: that one holds the error.
  std::optional<ProviderListResult> reloaded;
  if (m.providers) reloaded = provider_result(std::move(*m.providers));
  // Read before the result is applied, since applying it can clear key_for. Comparing before and
  // after picks out an entry that closed just now.
  const bool keying = f.model.providers_panel.key_for.has_value();
  if (!apply_provider_key_result(f.model, *m.provider, m.error, std::move(reloaded))) return;
  // The entry closed on its key saved: the overlay lets its field go as it is next handed the
  // model, and the keyboard goes back to the search.
  if (keying && !f.model.providers_panel.key_for && f.model.overlays[Overlay::Providers])
    take_overlay_focus(f.slot);
  // The newly connected provider's models reach the model picker.
  if (f.engine != nullptr)
    start_model_catalog_request(project_client(*f.engine, f.model), f.sender);
}

}  // namespace app
