/*
 * Ties a model, its address, capabilities and prices to their JSON keys. Model holds these records
 * by value, so its table relies on the smaller ones above it. The limit and the price past 200K
 * tokens have their tables in model_limit.cpp.
 */
#include "quelvarine/src/gen/api/model.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(ModelApi, field<&ModelApi::id>("id"), field<&ModelApi::url>("url"),
          field<&ModelApi::npm>("npm"));

// ModelCapabilities uses this record for both "input" and "output", so a kind added here applies
// to both directions.
QV_RECORD(ModelCapabilitiesInput, field<&ModelCapabilitiesInput::text>("text"),
          field<&ModelCapabilitiesInput::audio>("audio"),
          field<&ModelCapabilitiesInput::image>("image"),
          field<&ModelCapabilitiesInput::video>("video"),
          field<&ModelCapabilitiesInput::pdf>("pdf"));

QV_RECORD(ModelCapabilitiesInterleavedObject,
          field<&ModelCapabilitiesInterleavedObject::field>("field"));

// No tag key picks the alternative: a plain true is held as the bool, an object such as {"field":
// ...} as the record. A default ModelCapabilities holds the bool false.
QV_UNTAGGED_UNION(ModelCapabilitiesInterleaved);

QV_RECORD(ModelCapabilities, field<&ModelCapabilities::temperature>("temperature"),
          field<&ModelCapabilities::reasoning>("reasoning"),
          field<&ModelCapabilities::attachment>("attachment"),
          field<&ModelCapabilities::toolcall>("toolcall"),
          field<&ModelCapabilities::input>("input"), field<&ModelCapabilities::output>("output"),
          field<&ModelCapabilities::interleaved>("interleaved"),
          field<&ModelCapabilities::adaptive_thinking>("adaptiveThinking"));

QV_RECORD(ModelCost, field<&ModelCost::input>("input"), field<&ModelCost::output>("output"),
          field<&ModelCost::cache>("cache"),
          field<&ModelCost::experimental_over_200k>("experimentalOver200K"));

// The key styles are mixed, "providerID" beside "release_date", so a key cannot be worked out from
// its member name.
QV_RECORD(Model, field<&Model::id>("id"), field<&Model::provider_id>("providerID"),
          field<&Model::api>("api"), field<&Model::name>("name"), field<&Model::family>("family"),
          field<&Model::capabilities>("capabilities"), field<&Model::cost>("cost"),
          field<&Model::limit>("limit"), field<&Model::status>("status"),
          field<&Model::options>("options"), field<&Model::headers>("headers"),
          field<&Model::release_date>("release_date"), field<&Model::variants>("variants"));

}  // namespace quelvarine
