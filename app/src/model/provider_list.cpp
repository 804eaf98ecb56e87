/*
 * Filters and orders the provider rows, and brings list answers and key-save results into the
 * model. The place of a row is remembered in `order` of the panel: each accepted list or saved key
 * ends in `keep_provider_order`, so a provider that becomes connected does not jump up the list.
 * `visible_providers` only reads, applying that order to the rows the query admits.
 */
#include "app/src/model/provider_list.h"

#include "app/src/model/list_filters.h"
#include "app/src/model/text.h"

#include <algorithm>
#include <tuple>

#include <fmt/format.h>

namespace app {

namespace {

// `needle` must already be lower-cased. The references point into `model.providers` and are valid
// only until that vector changes.
std::vector<std::reference_wrapper<const ProviderEntry>> providers_in_order(
    const AppModel& model, const std::string& needle) {
  struct Kept {
    std::reference_wrapper<const ProviderEntry> entry;
    std::string name;  // lower-cased once, for the sort
  };
  std::vector<Kept> kept;
  for (const ProviderEntry& p : model.providers) {
    if (provider_matches_query(needle, p)) kept.push_back({p, lower_unicode(p.name)});
  }
  // Rows placed before stay where they stood; the connected first, by name, among the others.
  const auto& order = model.providers_panel.order;
  // An id not placed yet gets order.size(), behind all placed rows, so connection and name decide
  // only among the new ones. With order {b, a} and new c and d, of which d is connected, the rows
  // are b, a, d, c.
  const auto place = [&](const Kept& k) {
    const auto at = std::ranges::find(order, k.entry.get().id);
    return static_cast<std::size_t>(at - order.begin());
  };
  std::ranges::stable_sort(kept, [&](const Kept& a, const Kept& b) {
    // `connected` is negated because false sorts before true.
    return std::tuple(place(a), !a.entry.get().connected, std::string_view(a.name)) <
           std::tuple(place(b), !b.entry.get().connected, std::string_view(b.name));
  });
  std::vector<std::reference_wrapper<const ProviderEntry>> out;
  out.reserve(kept.size());
  for (const Kept& k : kept) out.push_back(k.entry);
  return out;
}

// The rows' order from now on: those placed before where they stood, then the new ones.
void keep_provider_order(AppModel& model) {
  std::vector<std::string> order;
  // Uses an empty needle instead of the panel's query, so the kept order does not depend on what
  // is typed at the moment.
  for (const ProviderEntry& p : providers_in_order(model, "")) order.push_back(p.id);
  model.providers_panel.order = std::move(order);
}

}  // namespace

std::vector<std::reference_wrapper<const ProviderEntry>> visible_providers(const AppModel& model) {
  return providers_in_order(model, lower_unicode(trim_unicode(model.providers_panel.query)));
}

std::string provider_display_name(const AppModel& model, std::string_view id) {
  const auto it = std::ranges::find(model.providers, id, &ProviderEntry::id);
  return it == model.providers.end() ? std::string(id) : it->name;
}

void apply_provider_list(AppModel& model, std::uint64_t generation, ProviderListResult result) {
  ProvidersPanelState& panel = model.providers_panel;
  // An outdated answer leaves `loading` alone too, since that belongs to the newer request.
  if (generation != panel.generation) return;
  panel.loading = false;
  panel.loaded = true;
  // A failed request still counts as loaded; the earlier providers and their order stay beside the
  // error.
  if (!result) {
    panel.error = fmt::format("Could not load the providers: {}", result.error());
    return;
  }
  panel.error.reset();
  model.providers = std::move(*result);
  keep_provider_order(model);
}

void mark_provider_key_saving(AppModel& model, const std::string& id) {
  ProvidersPanelState& panel = model.providers_panel;
  panel.saving = id;
  panel.error.reset();
  panel.notice.reset();
}

bool apply_provider_key_result(AppModel& model, const std::string& id,
                               const std::optional<std::string>& error,
                               std::optional<ProviderListResult> providers) {
  ProvidersPanelState& panel = model.providers_panel;
  panel.saving.reset();
  // The list and the open key field are left as they were, so only `saving` and `error` change.
  if (error) {
    panel.error = fmt::format("Could not save the key: {}", *error);
    return false;
  }
  // Without a fresh list the saved key is still recorded: a known provider is marked connected,
  // and an unknown one is added with its id as its name.
  if (providers && *providers) {
    model.providers = std::move(**providers);
    panel.loaded = true;
  } else if (auto it = std::ranges::find(model.providers, id, &ProviderEntry::id);
             it != model.providers.end()) {
    it->connected = true;
  } else {
    model.providers.push_back({id, id, true});
  }
  keep_provider_order(model);
  // The name is looked up after the list was updated, so a new name is the one shown.
  panel.notice = fmt::format("{} connected", provider_display_name(model, id));
  // A key field opened for another provider in the meantime stays open.
  if (panel.key_for == id) panel.key_for.reset();
  return true;
}

}  // namespace app
