// A provider's credential as the body of PUT /auth/{id}: the tag first, absent optional keys left
// out, a non-finite expiry written as null, and a credential of another kind sent as it came.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/provider_credential.h"

namespace quelvarine {
namespace {

std::string body(const ProviderCredential& c) {
  std::string out;
  write_provider_credential(c, out);
  return out;
}

TEST(ProviderCredential, WrittenTagFirst) {
  struct Case {
    ProviderCredential credential;
    std::string expected;
  };
  const Case cases[] = {
      {ProviderCredentialApi{"k"}, R"({"type":"api","key":"k"})"},
      {ProviderCredentialWellknown{"k", "t"}, R"({"type":"wellknown","key":"k","token":"t"})"},
      {ProviderCredentialOauth{"r", "a", 5, {}, {}},
       R"({"type":"oauth","refresh":"r","access":"a","expires":5.0})"},
      {ProviderCredentialOauth{"r", "a", NAN, "acc", "https://e"},
       R"({"type":"oauth","refresh":"r","access":"a","expires":null,"accountId":"acc","enterpriseUrl":"https://e"})"},
      {Other{*json::parse(R"({"kind":"custom","b":1.50,"a":[]})")},
       R"({"kind":"custom","b":1.5,"a":[]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(body(c.credential), c.expected);
}

}  // namespace
}  // namespace quelvarine
