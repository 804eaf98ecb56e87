#pragma once
// The engine client's operations on sessions: list, make, read, change, delete, fork, rewind,
// undo a rewind, compact and stop, and the todos and file changes a session holds. Each blocks
// the calling thread until the answer is in. A `false` answer to a delete, a compaction or a stop
// is the failure "{METHOD} {path}: the server refused it".
#include <expected>
#include <string_view>
#include <vector>

#include "quelvarine/src/client/client_error.h"

namespace quelvarine {

struct EngineClient;
struct FileDiff;
struct ForkRequest;
struct RevertRequest;
struct Session;
struct SessionCreateRequest;
struct SessionDiffQuery;
struct SessionListQuery;
struct SessionUpdateRequest;
struct SummarizeRequest;
struct Todo;

// GET /session, the query's keys after the folder.
std::expected<std::vector<Session>, ClientError> session_list(const EngineClient& client,
                                                              const SessionListQuery& query);
// POST /session
std::expected<Session, ClientError> session_create(const EngineClient& client,
                                                   const SessionCreateRequest& body);
// GET /session/{sessionID}
std::expected<Session, ClientError> session_get(const EngineClient& client,
                                                std::string_view session_id);
// PATCH /session/{sessionID}
std::expected<Session, ClientError> session_update(const EngineClient& client,
                                                   std::string_view session_id,
                                                   const SessionUpdateRequest& body);
// DELETE /session/{sessionID}
std::expected<void, ClientError> session_delete(const EngineClient& client,
                                                std::string_view session_id);
// POST /session/{sessionID}/fork: the new session.
std::expected<Session, ClientError> session_fork(const EngineClient& client,
                                                 std::string_view session_id,
                                                 const ForkRequest& body);
// POST /session/{sessionID}/revert
std::expected<Session, ClientError> session_revert(const EngineClient& client,
                                                   std::string_view session_id,
                                                   const RevertRequest& body);
// POST /session/{sessionID}/unrevert: undoes a rewind; no body.
std::expected<Session, ClientError> session_unrevert(const EngineClient& client,
                                                     std::string_view session_id);
// POST /session/{sessionID}/summarize
std::expected<void, ClientError> session_summarize(const EngineClient& client,
                                                   std::string_view session_id,
                                                   const SummarizeRequest& body);
// POST /session/{sessionID}/abort
std::expected<void, ClientError> session_abort(const EngineClient& client,
                                               std::string_view session_id);

// GET /session/{sessionID}/todo
std::expected<std::vector<Todo>, ClientError> session_todo(const EngineClient& client,
                                                           std::string_view session_id);
// GET /session/{sessionID}/diff
std::expected<std::vector<FileDiff>, ClientError> session_diff(const EngineClient& client,
                                                               std::string_view session_id,
                                                               const SessionDiffQuery& query);

}  // namespace quelvarine
