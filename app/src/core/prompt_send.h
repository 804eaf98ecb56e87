#pragma once
// The application's side of the road from the composer to the engine: the send steps, a prompt
// handed to its worker, an engine slash command, and a new session started for a first prompt.
#include "app/src/messages/app_message.h"
#include "app/src/work/session_starter.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Root;

// The first line of the trimmed prompt, trimmed, cut to 59 characters and "…" past 60.
std::string session_title_from_prompt(std::string_view prompt);

// The active session with its engine client (`client_for_session`); none without either.
std::optional<std::pair<quelvarine::BlockingClient, std::string>> active_session_client(
    const Root& root);

// Hands the prompt to a worker with the active session's model and agent.
void submit_prompt(Root& root, quelvarine::BlockingClient client, std::string session_id,
                   std::string text, std::vector<Attachment> attachments,
                   std::optional<ReplySlot> reply, std::function<void()> on_sent = {});

// The answer of a control that needs the engine while there is none: "server not ready", also
// shown as a notice.
json::Value engine_not_ready(Root& root);
// The `send` steps: a new session when none is active, "composer is empty", an engine slash
// command, else the composer's text and files as a prompt.
// Notices go through the root's notice_to_show.
json::Value send_composer(Root& root);
json::Value run_session_command(Root& root, const std::string& name, std::string arguments);

json::Value start_session(Root& root, std::string folder, bool worktree, SessionOpening opening,
                          std::optional<ReplySlot> reply);
json::Value start_session_from_composer(Root& root, std::optional<ReplySlot> reply);

}  // namespace app
