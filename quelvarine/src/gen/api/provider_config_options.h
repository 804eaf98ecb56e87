#pragma once
// A provider's options in the configuration: its key, addresses, cache-key switch and time limit,
// with every further key kept as it came.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct ProviderConfigOptionsTimeout : std::variant<std::int64_t, bool> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(ProviderConfigOptionsTimeout);

struct ProviderConfigOptions {
  std::optional<std::string> api_key;
  std::optional<std::string> base_url;
  std::optional<std::string> enterprise_url;
  std::optional<bool> set_cache_key;
  std::optional<ProviderConfigOptionsTimeout> timeout;
  records::Map<json::Value> extra;
  friend bool operator==(const ProviderConfigOptions&, const ProviderConfigOptions&) = default;
};
QV_DECLARE_RECORD(ProviderConfigOptions);

}  // namespace quelvarine
