#pragma once
// A model of a provider as the engine lists it: how it is reached, what it can do, what it costs
// and how much it takes and gives.
#include <optional>
#include <string>
#include <variant>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/model_limit.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct ModelApi {
  std::string id;
  std::optional<std::string> url;
  std::string npm;
  friend bool operator==(const ModelApi&, const ModelApi&) = default;
};
QV_DECLARE_RECORD(ModelApi);

// The kinds of input a model takes (and, as `output`, the kinds it gives).
struct ModelCapabilitiesInput {
  bool text = false;
  bool audio = false;
  bool image = false;
  bool video = false;
  bool pdf = false;
  friend bool operator==(const ModelCapabilitiesInput&, const ModelCapabilitiesInput&) = default;
};
QV_DECLARE_RECORD(ModelCapabilitiesInput);

struct ModelCapabilitiesInterleavedObject {
  ProviderConfigModelsValueInterleavedObjectField field;
  friend bool operator==(const ModelCapabilitiesInterleavedObject&,
                         const ModelCapabilitiesInterleavedObject&) = default;
};
QV_DECLARE_RECORD(ModelCapabilitiesInterleavedObject);

// Whether the model interleaves its reasoning: the field that carries it, or a plain flag.
struct ModelCapabilitiesInterleaved : std::variant<ModelCapabilitiesInterleavedObject, bool> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(ModelCapabilitiesInterleaved);

struct ModelCapabilities {
  bool temperature = false;
  bool reasoning = false;
  bool attachment = false;
  bool toolcall = false;
  ModelCapabilitiesInput input;
  ModelCapabilitiesInput output;
  ModelCapabilitiesInterleaved interleaved{false};
  std::optional<bool> adaptive_thinking;
  friend bool operator==(const ModelCapabilities&, const ModelCapabilities&) = default;
};
QV_DECLARE_RECORD(ModelCapabilities);

struct ModelCost {
  double input = 0;
  double output = 0;
  AssistantMessageTokensCache cache;
  std::optional<ModelCostExperimentalOver200K> experimental_over_200k;
  friend bool operator==(const ModelCost&, const ModelCost&) = default;
};
QV_DECLARE_RECORD(ModelCost);

struct Model {
  std::string id;
  std::string provider_id;
  ModelApi api;
  std::string name;
  std::optional<std::string> family;
  ModelCapabilities capabilities;
  ModelCost cost;
  ProviderConfigModelsValueLimit limit;
  ModelStatus status;
  records::Map<json::Value> options;
  records::Map<std::string> headers;
  std::string release_date;
  // Variant name to that variant's own options.
  std::optional<records::Map<records::Map<json::Value>>> variants;
  friend bool operator==(const Model&, const Model&) = default;
};
QV_DECLARE_RECORD(Model);

}  // namespace quelvarine
