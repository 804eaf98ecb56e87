#pragma once
// A provider's credential, as PUT /auth/{id} sends it: the union tagged by "type".
#include <optional>
#include <string>
#include <variant>

#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

// Sign-in tokens; never logged or shown.
struct ProviderCredentialOauth {
  std::string refresh;
  std::string access;
  double expires = 0;
  std::optional<std::string> account_id;
  std::optional<std::string> enterprise_url;
  friend bool operator==(const ProviderCredentialOauth&, const ProviderCredentialOauth&) = default;
};
QV_DECLARE_RECORD(ProviderCredentialOauth);

struct ProviderCredentialApi {
  std::string key;
  friend bool operator==(const ProviderCredentialApi&, const ProviderCredentialApi&) = default;
};
QV_DECLARE_RECORD(ProviderCredentialApi);

struct ProviderCredentialWellknown {
  std::string key;
  std::string token;
  friend bool operator==(const ProviderCredentialWellknown&,
                         const ProviderCredentialWellknown&) = default;
};
QV_DECLARE_RECORD(ProviderCredentialWellknown);

struct ProviderCredential : std::variant<ProviderCredentialOauth, ProviderCredentialApi,
                                         ProviderCredentialWellknown, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(ProviderCredential);

// Appends the credential as a request body: the tag first, then the fields; `Other` as it came.
void write_provider_credential(const ProviderCredential& credential, std::string& out);

}  // namespace quelvarine
