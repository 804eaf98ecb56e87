/*
 * Binds a provider and the two answers that list providers to JSON; both answers hold the same
 * Provider record.
 */
#include "quelvarine/src/gen/api/provider.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(Provider, field<&Provider::id>("id"), field<&Provider::name>("name"),
          field<&Provider::source>("source"), field<&Provider::env>("env"),
          field<&Provider::key>("key"), field<&Provider::options>("options"),
          field<&Provider::models>("models"));

// The member is `default_` because `default` is a C++ keyword; the JSON key has no underscore.
QV_RECORD(ProviderListResponse, field<&ProviderListResponse::all>("all"),
          field<&ProviderListResponse::default_>("default"),
          field<&ProviderListResponse::connected>("connected"));

QV_RECORD(ConfigProvidersResponse, field<&ConfigProvidersResponse::providers>("providers"),
          field<&ConfigProvidersResponse::default_>("default"));

}  // namespace quelvarine
