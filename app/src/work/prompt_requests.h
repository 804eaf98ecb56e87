#pragma once
// The workers of the composer's road to the engine: a prompt, an engine slash command, a stop,
// a retry and the queued messages sent at once. Each owns its work item and posts at most one
// message; a prompt that succeeds posts nothing, its turn shows through the event stream.
#include "app/src/messages/app_message.h"
#include "quelvarine/src/blocking/records/attachment.h"
#include "quelvarine/src/blocking/records/provider.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct PromptWork {
  quelvarine::BlockingClient client;  // bound to the session's folder
  std::string session_id;
  std::string text;
  std::vector<Attachment> attachments;  // sent as file parts; handed back when the send fails
  std::optional<quelvarine::blocking::ModelRef> model;
  std::optional<std::string> agent;
  std::optional<ReplySlot> reply;
  std::optional<AppMessageSender> sender;
  // Run on the worker once the engine took the prompt.
  std::function<void()> on_sent = {};
};

// prompt_async; a failure writes "cannot send the prompt: {error}", answers the reply with it and
// posts PromptFailed so that the composer gets its text back.
void start_prompt_sender(PromptWork work);

struct SessionCommandWork {
  quelvarine::BlockingClient client;
  std::string session_id;
  std::string name;
  std::string arguments;
  std::optional<std::string> model;  // "provider/model", not split
  std::optional<std::string> agent;
  AppMessageSender sender;
};
// A failure writes "cannot run /{name}: {error}" and posts CommandFailed "/{name} failed".
void start_session_command_request(SessionCommandWork work);

// Posts Stopped with whether the engine stopped the turn.
void start_stop_request(quelvarine::BlockingClient client, std::string session_id,
                        AppMessageSender sender);

struct RetryWork {
  PromptWork prompt;
  bool stop_first = false;
  std::optional<std::string> revert_to;
};
// Stops (its failure ignored), rewinds when asked and sends again; a failure posts RetryFailed
// "Could not retry: {error}".
void start_retry_request(RetryWork work);

// Stops the turn, rewinds to the oldest queued message (asking again every 100 ms for 10 s at
// most) and sends the queued texts as one prompt; a failure posts RetryFailed
// "Could not send now: {error}".
void start_queued_send_request(PromptWork prompt, std::string first_queued);

}  // namespace app
