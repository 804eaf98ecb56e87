#pragma once
// Providers with their models and the default model of each, as the model picker shows them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

struct ModelLimit {
  double context = 0;
  double output = 0;
  friend bool operator==(const ModelLimit&, const ModelLimit&) = default;
};
QV_DECLARE_RECORD(ModelLimit);

struct Model {
  std::string id;
  std::string name;
  ModelLimit limit;
  friend bool operator==(const Model&, const Model&) = default;
};
QV_DECLARE_RECORD(Model);

struct Provider {
  std::string id;
  std::string name;
  records::Map<Model> models;
  friend bool operator==(const Provider&, const Provider&) = default;
};
QV_DECLARE_RECORD(Provider);

struct ProviderList {
  std::vector<Provider> providers;
  records::Map<std::string> default_;
  friend bool operator==(const ProviderList&, const ProviderList&) = default;
};
QV_DECLARE_RECORD(ProviderList);

struct ModelRef {
  std::string provider_id;
  std::string model_id;
  friend bool operator==(const ModelRef&, const ModelRef&) = default;
};
QV_DECLARE_RECORD(ModelRef);

// "p/m/x" gives p and "m/x": split at the first "/"; an empty side gives no model.
std::optional<ModelRef> parse_model_ref(std::string_view text);

}  // namespace quelvarine::blocking
