/*
 * Makes the client state that handles share and binds handles to project folders. The trimmed
 * address also decides whether the HTTP client goes direct, without a proxy.
 */
#include "quelvarine/src/client/engine_client.h"

namespace quelvarine {

EngineClient new_engine_client(std::string_view base_url, std::string token, HttpLimits limits,
                               EngineRuns engine_runs) {
  while (!base_url.empty() && base_url.back() == '/') base_url.remove_suffix(1);
  auto shared =
      std::make_shared<ClientShared>(std::string(base_url), std::move(token),
                                     is_loopback_address(base_url), limits, std::move(engine_runs));
  return EngineClient{std::nullopt, std::move(shared)};
}

bool is_loopback_address(std::string_view address) {
  std::string_view authority = address;
  if (const auto scheme = authority.find("://"); scheme != std::string_view::npos)
    authority.remove_prefix(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string_view host;
  // An IPv6 host has colons of its own, so the brackets bound it: "[::1]:80" gives "::1".
  if (authority.starts_with('[')) {
    host = authority.substr(0, authority.find(']'));
    while (host.starts_with('[')) host.remove_prefix(1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  return host == "::1" || host == "localhost" || host.starts_with("127.");
}

EngineClient client_with_directory(const EngineClient& client, std::string_view directory) {
  // Starting from nullopt, not from the client's own folder, lets an empty `directory` clear an
  // earlier binding.
  EngineClient bound{std::nullopt, client.shared};
  if (!directory.empty()) bound.directory = std::string(directory);
  return bound;
}

}  // namespace quelvarine
