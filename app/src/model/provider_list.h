#pragma once
// The providers overlay's list: what its search admits and in which order, the answers of the
// list requests, and the outcome of saving a key.
#include "app/src/model/app_model.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

using ProviderListResult = std::expected<std::vector<ProviderEntry>, std::string>;

// The entries whose lower-cased name, else id, holds the trimmed, lower-cased query; connected
// ones first, then by lower-cased name, equal keys in the engine's order.
std::vector<std::reference_wrapper<const ProviderEntry>> visible_providers(const AppModel& model);
// The name of the first entry with the id; the id itself when none has it.
std::string provider_display_name(const AppModel& model, std::string_view id);
// A list answer; one for an older request than the newest is dropped.
void apply_provider_list(AppModel& model, std::uint64_t generation, ProviderListResult result);
void mark_provider_key_saving(AppModel& model, const std::string& id);
// The save's outcome and, after a saved key, the list read again; true when the key was saved.
bool apply_provider_key_result(AppModel& model, const std::string& id,
                               const std::optional<std::string>& error,
                               std::optional<ProviderListResult> providers);

}  // namespace app
