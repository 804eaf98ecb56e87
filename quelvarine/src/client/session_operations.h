#pragma once
// The engine client's operations on one session that read the session or what it holds. Each
// blocks the calling thread until the answer is in.
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "quelvarine/src/client/client_error.h"

namespace quelvarine {

struct EngineClient;
struct FileDiff;
struct Session;
struct Todo;

// GET /session/{sessionID}
std::expected<Session, ClientError> session_get(const EngineClient& client, std::string_view session_id);
// POST /session/{sessionID}/unrevert: undoes a rewind; no body.
std::expected<Session, ClientError> session_unrevert(const EngineClient& client, std::string_view session_id);
// GET /session/{sessionID}/todo
std::expected<std::vector<Todo>, ClientError> session_todo(const EngineClient& client, std::string_view session_id);
// GET /session/{sessionID}/diff, with `messageID` after the folder when one is given.
std::expected<std::vector<FileDiff>, ClientError> session_diff(const EngineClient& client, std::string_view session_id,
                                                               std::optional<std::string_view> message_id = std::nullopt);

}  // namespace quelvarine
