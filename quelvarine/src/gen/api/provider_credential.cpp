/*
 * Binds the three known credential forms to JSON, joins them into a union chosen by "type", and
 * writes that union as text.
 */
#include "quelvarine/src/gen/api/provider_credential.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(ProviderCredentialOauth, field<&ProviderCredentialOauth::refresh>("refresh"),
          field<&ProviderCredentialOauth::access>("access"),
          field<&ProviderCredentialOauth::expires>("expires"),
          field<&ProviderCredentialOauth::account_id>("accountId"),
          field<&ProviderCredentialOauth::enterprise_url>("enterpriseUrl"));

QV_RECORD(ProviderCredentialApi, field<&ProviderCredentialApi::key>("key"));

QV_RECORD(ProviderCredentialWellknown, field<&ProviderCredentialWellknown::key>("key"),
          field<&ProviderCredentialWellknown::token>("token"));

// The tag decides, not the fields: "api" and "wellknown" both have a "key". The fourth
// alternative, `Other`, has no tag listed here.
QV_TAGGED_UNION(ProviderCredential, "type", variant<ProviderCredentialOauth>("oauth"),
                variant<ProviderCredentialApi>("api"),
                variant<ProviderCredentialWellknown>("wellknown"));

void write_provider_credential(const ProviderCredential& credential, std::string& out) {
  // Text already in `out` stays in front of the credential.
  records::append_text(credential, out);
}

}  // namespace quelvarine
