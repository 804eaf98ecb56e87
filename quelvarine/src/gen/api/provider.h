#pragma once
// A model provider the engine knows, with its models, and the two answers that list providers:
// every known one with those connected, and those the configuration enables.
#include <optional>
#include <string>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/model.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct Provider {
  std::string id;
  std::string name;
  ProviderSource source;
  std::vector<std::string> env;
  std::optional<std::string> key;
  records::Map<json::Value> options;
  // Model identifier to model; the key and the model's own `id` are kept as they came.
  records::Map<Model> models;
  friend bool operator==(const Provider&, const Provider&) = default;
};
QV_DECLARE_RECORD(Provider);

// GET /provider
struct ProviderListResponse {
  std::vector<Provider> all;
  records::Map<std::string> default_;
  std::vector<std::string> connected;
  friend bool operator==(const ProviderListResponse&, const ProviderListResponse&) = default;
};
QV_DECLARE_RECORD(ProviderListResponse);

// GET /config/providers; `default_` maps a provider's id to its default model's id.
struct ConfigProvidersResponse {
  std::vector<Provider> providers;
  records::Map<std::string> default_;
  friend bool operator==(const ConfigProvidersResponse&, const ConfigProvidersResponse&) = default;
};
QV_DECLARE_RECORD(ConfigProvidersResponse);

}  // namespace quelvarine
