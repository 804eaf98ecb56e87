/*
 * Each call turns a row of the endpoint table into a request with start_request and sends it in
 * the same expression. The four reads name the type to decode for send_for_record, which needs the
 * full definitions included here. The removal goes through send_accepted, as its answer is a bare
 * boolean.
 */
#include "quelvarine/src/client/catalogue_operations.h"

#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/record_answer.h"
#include "quelvarine/src/gen/api/agent.h"
#include "quelvarine/src/gen/api/command.h"
#include "quelvarine/src/gen/api/provider.h"

namespace quelvarine {

std::expected<std::vector<Command>, ClientError> command_list(const EngineClient& client) {
  return send_for_record<std::vector<Command>>(client,
                                               start_request(client, endpoints::kCommandList));
}

std::expected<std::vector<Agent>, ClientError> agent_list(const EngineClient& client) {
  return send_for_record<std::vector<Agent>>(client, start_request(client, endpoints::kAgentList));
}

std::expected<ProviderListResponse, ClientError> provider_list(const EngineClient& client) {
  return send_for_record<ProviderListResponse>(client,
                                               start_request(client, endpoints::kProviderList));
}

std::expected<ConfigProvidersResponse, ClientError> config_providers(const EngineClient& client) {
  return send_for_record<ConfigProvidersResponse>(
      client, start_request(client, endpoints::kConfigProviders));
}

std::expected<void, ClientError> auth_delete(const EngineClient& client,
                                             std::string_view provider_id) {
  // `provider_id` fills the single slot of "/auth/{}"; an empty id, "." or ".." marks the request
  // as failed.
  return send_accepted(client, start_request(client, endpoints::kAuthDelete, {provider_id}));
}

}  // namespace quelvarine
