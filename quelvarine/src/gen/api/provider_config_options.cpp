/*
 * Binds a provider's options to JSON, keeping unlisted keys in `extra`.
 */
#include "quelvarine/src/gen/api/provider_config_options.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

using Options = ProviderConfigOptions;

// A number gives the integer alternative, true or false the bool.
QV_UNTAGGED_UNION(ProviderConfigOptionsTimeout);
// Mind the case: "baseURL" but "enterpriseUrl".
QV_OPEN_RECORD(ProviderConfigOptions, extra, field<&Options::api_key>("apiKey"),
               field<&Options::base_url>("baseURL"),
               field<&Options::enterprise_url>("enterpriseUrl"),
               field<&Options::set_cache_key>("setCacheKey"), field<&Options::timeout>("timeout"));
}  // namespace quelvarine
