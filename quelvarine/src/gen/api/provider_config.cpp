/*
 * Binds the configuration of a provider and its models to JSON, from the small nested records up
 * to ProviderConfig. Two of the nested records are open and keep further keys in `extra`; the
 * others have no member to hold such keys.
 */
#include "quelvarine/src/gen/api/provider_config.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

using ConfiguredModel = ProviderConfigModelsValue;

// Only "type" has a member of its own; whatever else the option carries stays in `extra`.
QV_OPEN_RECORD(ProviderConfigModelsValueReasoningOption, extra,
               field<&ProviderConfigModelsValueReasoningOption::type>("type"));
QV_OPEN_RECORD(ProviderConfigModelsValueVariantsValue, extra,
               field<&ProviderConfigModelsValueVariantsValue::disabled>("disabled"));
QV_RECORD(ProviderConfigModelsValueInterleavedObject,
          field<&ProviderConfigModelsValueInterleavedObject::field>("field"));
// The value is either an object with "field" or a plain true or false, told apart by its form
// since there is no tag.
QV_UNTAGGED_UNION(ProviderConfigModelsValueInterleaved);
QV_RECORD(ProviderConfigModelsValueProvider, field<&ProviderConfigModelsValueProvider::npm>("npm"));
// ConfiguredModel is just a shorter alias of the record named first. The keys here keep their
// underscores, as in "release_date" and "tool_call", unlike the camel case of the provider's
// options.
QV_RECORD(ProviderConfigModelsValue, field<&ConfiguredModel::id>("id"),
          field<&ConfiguredModel::name>("name"), field<&ConfiguredModel::family>("family"),
          field<&ConfiguredModel::release_date>("release_date"),
          field<&ConfiguredModel::attachment>("attachment"),
          field<&ConfiguredModel::reasoning>("reasoning"),
          field<&ConfiguredModel::reasoning_options>("reasoning_options"),
          field<&ConfiguredModel::temperature>("temperature"),
          field<&ConfiguredModel::tool_call>("tool_call"),
          field<&ConfiguredModel::interleaved>("interleaved"),
          field<&ConfiguredModel::cost>("cost"), field<&ConfiguredModel::limit>("limit"),
          field<&ConfiguredModel::modalities>("modalities"),
          field<&ConfiguredModel::experimental>("experimental"),
          field<&ConfiguredModel::status>("status"), field<&ConfiguredModel::options>("options"),
          field<&ConfiguredModel::headers>("headers"),
          field<&ConfiguredModel::provider>("provider"),
          field<&ConfiguredModel::variants>("variants"));
// The "options" entry is a record with its own key list, in provider_config_options.cpp.
QV_RECORD(ProviderConfig, field<&ProviderConfig::api>("api"), field<&ProviderConfig::name>("name"),
          field<&ProviderConfig::env>("env"), field<&ProviderConfig::id>("id"),
          field<&ProviderConfig::npm>("npm"), field<&ProviderConfig::models>("models"),
          field<&ProviderConfig::whitelist>("whitelist"),
          field<&ProviderConfig::blacklist>("blacklist"),
          field<&ProviderConfig::options>("options"));

}  // namespace quelvarine
