/*
 * Runs three engine calls for background tasks on detached threads. The first two post their
 * result whether it succeeded or not, while the subagent message is silent on success. Errors
 * become text on the worker, so the receiver gets no engine error type.
 */
#include "app/src/work/task_requests.h"

#include <fmt/format.h>

#include <thread>

namespace app {

void start_task_output_request(quelvarine::BlockingClient client, AppMessageSender sender,
                               std::string session_id, std::string task_id) {
  std::thread([client = std::move(client), sender = std::move(sender),
               session = std::move(session_id), task = std::move(task_id)]() mutable {
    auto output = client.blocking_task_output(session, task);
    Result<std::string> result = output ? Result<std::string>(std::move(*output))
                                        : std::unexpected(output.error().to_string());
    // `task` is given away only here, after the call that needed it; this move is why the lambda
    // is mutable.
    send_app_message(sender, message::TaskOutput{std::move(task), std::move(result)});
  }).detach();
}

void start_background_command_request(quelvarine::BlockingClient client, AppMessageSender sender,
                                      std::string session_id, std::string task_id) {
  std::thread([client = std::move(client), sender = std::move(sender),
               session = std::move(session_id), task = std::move(task_id)] {
    auto moved = client.blocking_background_task(session, task);
    // Success carries no data, so an empty monostate stands for it.
    Outcome outcome =
        moved ? Outcome(std::monostate{}) : std::unexpected(moved.error().to_string());
    send_app_message(sender, message::Backgrounded{std::move(outcome)});
  }).detach();
}

void start_subagent_message_request(SubagentMessageWork work) {
  // The whole work item moves into the thread, so its client, text and sender live until the call
  // is over.
  std::thread([w = std::move(work)] {
    auto sent = w.client.blocking_prompt_async(w.session_id, w.text, {}, w.model, w.agent);
    if (sent) return;
    send_app_message(
        w.sender, message::SubagentMessageFailed{
                      fmt::format("Could not message the subagent: {}", sent.error().to_string())});
  }).detach();
}

}  // namespace app
