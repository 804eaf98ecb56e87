/*
 * Builds the provider's configuration from the inside out: each nested struct is complete before a
 * later one holds it by value, ending with ProviderConfig. Each type is followed by a declaration
 * whose counterpart in provider_config.cpp names the JSON keys, so a new member needs an entry
 * there as well. Most settings are optional, which keeps "not set" apart from false, zero or an
 * empty list.
 */
#pragma once
// The configuration of a model provider: its names, environment variables, allowed and refused
// models, options (with any further keys kept), and one entry per configured model. This is the
// configuration's own record, not the provider of the engine's provider lists.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/model_limit.h"
#include "quelvarine/src/gen/api/provider_config_options.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct ProviderConfigModelsValueReasoningOption {
  std::string type;
  // The keys besides "type", with their values as plain JSON.
  records::Map<json::Value> extra;
  friend bool operator==(const ProviderConfigModelsValueReasoningOption&,
                         const ProviderConfigModelsValueReasoningOption&) = default;
};
QV_DECLARE_RECORD(ProviderConfigModelsValueReasoningOption);

// Settings of one variant of a model: a switch, and free-form keys in `extra`.
struct ProviderConfigModelsValueVariantsValue {
  // Absent and false are different values here, also for operator==.
  std::optional<bool> disabled;
  records::Map<json::Value> extra;
  friend bool operator==(const ProviderConfigModelsValueVariantsValue&,
                         const ProviderConfigModelsValueVariantsValue&) = default;
};
QV_DECLARE_RECORD(ProviderConfigModelsValueVariantsValue);

struct ProviderConfigModelsValueInterleavedObject {
  ProviderConfigModelsValueInterleavedObjectField field;
  friend bool operator==(const ProviderConfigModelsValueInterleavedObject&,
                         const ProviderConfigModelsValueInterleavedObject&) = default;
};
QV_DECLARE_RECORD(ProviderConfigModelsValueInterleavedObject);

// Either an object naming a field or a bare bool. A default-constructed value holds the object,
// the first alternative, and not false.
struct ProviderConfigModelsValueInterleaved
    : std::variant<ProviderConfigModelsValueInterleavedObject, bool> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(ProviderConfigModelsValueInterleaved);

struct ProviderConfigModelsValueProvider {
  std::string npm;
  friend bool operator==(const ProviderConfigModelsValueProvider&,
                         const ProviderConfigModelsValueProvider&) = default;
};
QV_DECLARE_RECORD(ProviderConfigModelsValueProvider);

// One configured model. Every member is optional, so an entry can set a single property, such as
// `name`, and leave the rest unset.
struct ProviderConfigModelsValue {
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> family;
  std::optional<std::string> release_date;
  std::optional<bool> attachment;
  std::optional<bool> reasoning;
  // An unset list and an empty one compare as different.
  std::optional<std::vector<ProviderConfigModelsValueReasoningOption>> reasoning_options;
  std::optional<bool> temperature;
  std::optional<bool> tool_call;
  // Has three forms: unset, a bool, or the object with its field.
  std::optional<ProviderConfigModelsValueInterleaved> interleaved;
  std::optional<ProviderConfigModelsValueCost> cost;
  std::optional<ProviderConfigModelsValueLimit> limit;
  std::optional<ProviderConfigModelsValueModalities> modalities;
  std::optional<bool> experimental;
  std::optional<ProviderConfigModelsValueStatus> status;
  std::optional<records::Map<json::Value>> options;
  std::optional<records::Map<std::string>> headers;
  std::optional<ProviderConfigModelsValueProvider> provider;
  // Maps a variant's key to its settings, so a variant can be marked disabled under its own key.
  std::optional<records::Map<ProviderConfigModelsValueVariantsValue>> variants;
  friend bool operator==(const ProviderConfigModelsValue&,
                         const ProviderConfigModelsValue&) = default;
};
QV_DECLARE_RECORD(ProviderConfigModelsValue);

// Every member is optional here too, so an empty object is a valid ProviderConfig with nothing
// set.
struct ProviderConfig {
  std::optional<std::string> api;
  std::optional<std::string> name;
  std::optional<std::vector<std::string>> env;
  std::optional<std::string> id;
  std::optional<std::string> npm;
  // The map key and the model's own optional `id` are separate values; the types do not force them
  // to agree.
  std::optional<records::Map<ProviderConfigModelsValue>> models;
  std::optional<std::vector<std::string>> whitelist;
  std::optional<std::vector<std::string>> blacklist;
  // Further option keys are kept inside this record, in its `extra`; ProviderConfig itself has no
  // such map.
  std::optional<ProviderConfigOptions> options;
  friend bool operator==(const ProviderConfig&, const ProviderConfig&) = default;
};
QV_DECLARE_RECORD(ProviderConfig);

}  // namespace quelvarine
