/*
 * Gives the JSON keys of a model's limits, modalities and prices. The configuration's price record
 * nests its own over-200K record, while ModelCostExperimentalOver200K is the one nested by
 * ModelCost in model.h.
 */
#include "quelvarine/src/gen/api/model_limit.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(ProviderConfigModelsValueLimit,
          field<&ProviderConfigModelsValueLimit::context>("context"),
          field<&ProviderConfigModelsValueLimit::output>("output"));

QV_RECORD(ProviderConfigModelsValueCostContextOver200k,
          field<&ProviderConfigModelsValueCostContextOver200k::input>("input"),
          field<&ProviderConfigModelsValueCostContextOver200k::output>("output"),
          field<&ProviderConfigModelsValueCostContextOver200k::cache_read>("cache_read"),
          field<&ProviderConfigModelsValueCostContextOver200k::cache_write>("cache_write"));

// The cache prices are optional, so a price left unset stays distinct from a price of 0, and two
// records differing only in that compare unequal; input and output start at 0 and cannot show the
// difference.
QV_RECORD(ProviderConfigModelsValueCost, field<&ProviderConfigModelsValueCost::input>("input"),
          field<&ProviderConfigModelsValueCost::output>("output"),
          field<&ProviderConfigModelsValueCost::cache_read>("cache_read"),
          field<&ProviderConfigModelsValueCost::cache_write>("cache_write"),
          field<&ProviderConfigModelsValueCost::context_over_200k>("context_over_200k"));

QV_RECORD(ProviderConfigModelsValueModalities,
          field<&ProviderConfigModelsValueModalities::input>("input"),
          field<&ProviderConfigModelsValueModalities::output>("output"));

// Here "cache" is a required nested record, so unset cache prices cannot be told by an empty
// optional as in the configuration's shape.
QV_RECORD(ModelCostExperimentalOver200K, field<&ModelCostExperimentalOver200K::input>("input"),
          field<&ModelCostExperimentalOver200K::output>("output"),
          field<&ModelCostExperimentalOver200K::cache>("cache"));

}  // namespace quelvarine
