#pragma once
// The engine client's reads of what the engine offers to choose from: its commands, agents and
// providers (every known one, and those the configuration enables), and the removal of a
// provider's stored credential. Each names the client's project folder and blocks the calling
// thread until the answer is in.
#include <expected>
#include <string_view>
#include <vector>

#include "quelvarine/src/client/client_error.h"

namespace quelvarine {

struct Agent;
struct Command;
struct ConfigProvidersResponse;
struct EngineClient;
struct ProviderListResponse;

// GET /command
std::expected<std::vector<Command>, ClientError> command_list(const EngineClient& client);
// GET /agent
std::expected<std::vector<Agent>, ClientError> agent_list(const EngineClient& client);
// GET /provider
std::expected<ProviderListResponse, ClientError> provider_list(const EngineClient& client);
// GET /config/providers
std::expected<ConfigProvidersResponse, ClientError> config_providers(const EngineClient& client);
// DELETE /auth/{providerID}: forgets the provider's credential. A `false` is the failure
// "DELETE /auth/{providerID}: the server refused it".
std::expected<void, ClientError> auth_delete(const EngineClient& client,
                                             std::string_view provider_id);

}  // namespace quelvarine
