#include "quelvarine/src/client/session_operations.h"

#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/record_answer.h"
#include "quelvarine/src/gen/api/session.h"

namespace quelvarine {

std::expected<Session, ClientError> session_get(const EngineClient& client, std::string_view session_id) {
  return send_for_record<Session>(client, start_request(client, endpoints::kSessionGet, {session_id}));
}

std::expected<Session, ClientError> session_unrevert(const EngineClient& client, std::string_view session_id) {
  return send_for_record<Session>(client, start_request(client, endpoints::kSessionUnrevert, {session_id}));
}

}  // namespace quelvarine
