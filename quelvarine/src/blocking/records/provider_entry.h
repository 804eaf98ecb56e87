#pragma once
// The rows of the providers overlay, made from the engine's provider list, and the context limit
// of a configured model, for the share of it a session uses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/blocking/records/provider.h"

namespace quelvarine::blocking {

struct ProviderEntry {
  std::string id;
  std::string name;  // the id when the engine gives no visible name
  bool connected = false;
  friend bool operator==(const ProviderEntry&, const ProviderEntry&) = default;
};

// One row per provider of `all` that has a string `id`, in order, then one row for each
// connected id that `all` does not list. Whatever does not fit is skipped; it never fails.
std::vector<ProviderEntry> provider_entries_from_value(const json::Value& answer);

// The context limit of the model, rounded to a whole number; absent when the provider or model
// is unknown or the limit rounds to nothing, since the share of it would be divided by it.
std::optional<std::uint64_t> model_context_limit(const std::vector<Provider>& providers,
                                                 std::string_view provider_id,
                                                 std::string_view model_id);

}  // namespace quelvarine::blocking
