#pragma once
// The engine client's operations that hand work to a session's agent or read what the session
// holds: prompts, commands, messages and a background task's output. Each blocks the calling
// thread until the answer is in; the agent's work itself arrives on the event stream.
#include <expected>
#include <string_view>
#include <vector>

#include "quelvarine/src/client/client_error.h"

namespace quelvarine {

struct CommandRequest;
struct EngineClient;
struct MessageWithParts;
struct PromptRequest;
struct SessionMessagesQuery;
struct TaskOutput;
struct TaskOutputQuery;

// POST /session/{sessionID}/prompt_async: the engine takes the prompt at once and answers nothing.
std::expected<void, ClientError> session_prompt_async(const EngineClient& client,
                                                      std::string_view session_id,
                                                      const PromptRequest& body);
// POST /session/{sessionID}/command: runs one of the engine's commands; its message and parts.
std::expected<MessageWithParts, ClientError> session_command(const EngineClient& client,
                                                             std::string_view session_id,
                                                             const CommandRequest& body);
// GET /session/{sessionID}/message
std::expected<std::vector<MessageWithParts>, ClientError> session_messages(
    const EngineClient& client, std::string_view session_id, const SessionMessagesQuery& query);
// GET /session/{sessionID}/task/{taskID}/output
std::expected<TaskOutput, ClientError> session_task_output(const EngineClient& client,
                                                           std::string_view session_id,
                                                           std::string_view task_id,
                                                           const TaskOutputQuery& query);

}  // namespace quelvarine
