// The blocking client's calls about the engine itself and what it offers: health, routes,
// providers, agents and commands.
#include "json/src/json.h"
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/catalogue_operations.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/gen/api/agent.h"
#include "quelvarine/src/gen/api/command.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/src/gen/api/provider.h"

namespace quelvarine {

BlockingResult<json::Value> BlockingClient::blocking_global_health() const {
  return response_to_json_value(global_health(client_));
}

BlockingResult<bool> BlockingClient::blocking_server_has_route(std::string_view route) const {
  json::Value doc = TRY(doc_get(client_));
  const json::Value* paths = doc.pointer("/paths");
  return paths && paths->is_object() && paths->find(route) != nullptr;
}

BlockingResult<blocking::ProviderList> BlockingClient::blocking_config_providers() const {
  return convert_to_record<blocking::ProviderList>(config_providers(client_));
}

BlockingResult<std::vector<blocking::ProviderEntry>> BlockingClient::blocking_list_providers()
    const {
  using Rows = std::expected<std::vector<blocking::ProviderEntry>, json::Error>;
  return convert_answer(
      provider_list(client_),
      [](const json::Value& v) -> Rows { return blocking::provider_entries_from_value(v); },
      [](std::string_view text) -> Rows {
        return blocking::provider_entries_from_value(TRY(json::parse(text)));
      });
}

BlockingResult<std::vector<blocking::Agent>> BlockingClient::blocking_list_agents() const {
  return convert_to_record<std::vector<blocking::Agent>>(agent_list(client_));
}

BlockingResult<std::vector<blocking::CommandInfo>> BlockingClient::blocking_list_commands(
    std::optional<std::string_view> directory) const {
  const EngineClient bound =
      directory && !directory->empty() ? client_with_directory(client_, *directory) : client_;
  return convert_to_record<std::vector<blocking::CommandInfo>>(command_list(bound));
}

}  // namespace quelvarine
