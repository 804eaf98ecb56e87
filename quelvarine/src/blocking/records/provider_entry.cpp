/*
 * Builds the provider rows from a loosely shaped JSON answer and works out a model's context limit
 * from typed providers. For the rows, the connected ids are gathered first, the listed providers
 * are then marked against them, and connected ids without a row are added last. The limit is a
 * separate lookup that shares no state with the rows.
 */
#include "quelvarine/src/blocking/records/provider_entry.h"

#include <cmath>
#include <limits>

#include "platform/src/utf8.h"

namespace quelvarine::blocking {

namespace {

// The loop has no step of its own: next_code_point moves pos on. Empty text gives false.
bool has_visible_code_point(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (!platform::is_unicode_space(platform::next_code_point(text, pos))) return true;
  return false;
}

// A wrong type and a missing key both give null, so callers treat them like an empty list.
const json::Value* member_array(const json::Value& answer, std::string_view key) {
  if (!answer.is_object()) return nullptr;
  const json::Value* member = answer.find(key);
  return member && member->is_array() ? member : nullptr;
}

}  // namespace

std::vector<ProviderEntry> provider_entries_from_value(const json::Value& answer) {
  // These views point into answer, which outlives them here.
  std::vector<std::string_view> connected;
  if (const json::Value* ids = member_array(answer, "connected"))
    for (const json::Value& id : ids->as_array())
      if (id.is_string()) connected.push_back(id.as_string());

  std::vector<ProviderEntry> rows;
  if (const json::Value* all = member_array(answer, "all")) {
    for (const json::Value& provider : all->as_array()) {
      const json::Value* id = provider.is_object() ? provider.find("id") : nullptr;
      if (!id || !id->is_string()) continue;
      const json::Value* name = provider.find("name");
      bool named = name && name->is_string() && has_visible_code_point(name->as_string());
      ProviderEntry row{std::string(id->as_string()),
                        std::string(named ? name->as_string() : id->as_string()), false};
      for (std::string_view c : connected) row.connected = row.connected || c == row.id;
      rows.push_back(std::move(row));
    }
  }
  // Fixed before rows are added, so the search covers only providers from "all"; an unlisted id
  // that is connected twice gets two rows.
  const std::size_t listed = rows.size();
  for (std::string_view c : connected) {
    bool known = false;
    for (std::size_t i = 0; i < listed && !known; ++i) known = rows[i].id == c;
    if (!known) rows.push_back({std::string(c), std::string(c), true});
  }
  return rows;
}

std::optional<std::uint64_t> model_context_limit(const std::vector<Provider>& providers,
                                                 std::string_view provider_id,
                                                 std::string_view model_id) {
  const Provider* provider = nullptr;
  for (const Provider& p : providers)
    if (!provider && p.id == provider_id) provider = &p;
  if (!provider) return std::nullopt;
  // The map key is tried first; a model's own id counts only when no key matches.
  const Model* model = provider->models.find(model_id);
  for (const auto& [key, m] : provider->models.entries)
    if (!model && m.id == model_id) model = &m;
  if (!model) return std::nullopt;
  const double context = model->limit.context;
  // Written as a negation so that NaN is refused too.
  if (!(context > 0)) return std::nullopt;
  const double rounded = std::round(context);
  // 2^64: the first value an unsigned 64-bit count cannot hold.
  if (rounded >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  // A limit of 0.4 is above zero but rounds to 0 and gives none, while 0.5 rounds to 1.
  if (rounded == 0) return std::nullopt;
  return static_cast<std::uint64_t>(rounded);
}

}  // namespace quelvarine::blocking
