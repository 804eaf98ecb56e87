/*
 * Both functions end in one send_for_record<Config> call: config_get builds the request from
 * kConfigGet and hands it on, so a caller with its own request gets the same decoding and errors.
 */
#include "quelvarine/src/client/config_operations.h"

#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/record_answer.h"
#include "quelvarine/src/gen/api/config.h"

namespace quelvarine {

std::expected<Config, ClientError> config_get(const EngineClient& client) {
  return send_config_request(client, start_request(client, endpoints::kConfigGet));
}

std::expected<Config, ClientError> send_config_request(const EngineClient& client,
                                                       const RequestBuilder& request) {
  return send_for_record<Config>(client, request);
}

}  // namespace quelvarine
