#pragma once
// The engine client's operations on one session that answer with the session record. Each blocks
// the calling thread until the answer is in.
#include <expected>
#include <string_view>

#include "quelvarine/src/client/client_error.h"

namespace quelvarine {

struct EngineClient;
struct Session;

// GET /session/{sessionID}
std::expected<Session, ClientError> session_get(const EngineClient& client, std::string_view session_id);
// POST /session/{sessionID}/unrevert: undoes a rewind; no body.
std::expected<Session, ClientError> session_unrevert(const EngineClient& client, std::string_view session_id);

}  // namespace quelvarine
