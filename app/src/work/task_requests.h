#pragma once
// The engine calls of the background tasks, each on a detached worker that answers with one
// message: a task's output, the move of a running command to the background, and a message to a
// subagent. (A subagent is stopped by the turn's own stop request.)
#include "app/src/messages/app_message.h"
#include "quelvarine/src/blocking/blocking_client.h"

#include <optional>
#include <string>

namespace app {

// Posts TaskOutput with the output text or the error.
void start_task_output_request(quelvarine::BlockingClient client, AppMessageSender sender,
                               std::string session_id, std::string task_id);
// Posts Backgrounded with the outcome.
void start_background_command_request(quelvarine::BlockingClient client, AppMessageSender sender,
                                      std::string session_id, std::string task_id);

struct SubagentMessageWork {
  quelvarine::BlockingClient client;
  AppMessageSender sender;
  std::string session_id;
  std::string text;
  std::optional<quelvarine::blocking::ModelRef> model;
  std::optional<std::string> agent;
};
// Posts SubagentMessageFailed "Could not message the subagent: {error}" only when it fails.
void start_subagent_message_request(SubagentMessageWork work);

}  // namespace app
