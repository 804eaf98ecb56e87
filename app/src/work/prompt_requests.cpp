/*
 * Each start function moves its work into a detached thread that talks to the engine in blocking
 * calls. Prompts go out through send_prompt in all three flows that send one: directly, or behind
 * a rewind by way of send_after_rewind. The two rewinding flows report failure only as
 * RetryFailed, while a plain prompt also answers its reply slot.
 */
#include "app/src/work/prompt_requests.h"

#include "app/src/engine/engine_reach.h"
#include "app/src/model/composer_text.h"
#include "app/src/model/root_command.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace app {

namespace {

using quelvarine::BlockingError;

// Reads the work without moving from it, so start_prompt_sender can still hand the text and
// attachments back when the send fails.
quelvarine::BlockingResult<void> send_prompt(const PromptWork& w) {
  std::vector<quelvarine::blocking::FileAttachment> parts;
  for (const Attachment& a : w.attachments) parts.push_back(attachment_part(a));
  return w.client.blocking_prompt_async(w.session_id, w.text, parts, w.model, w.agent);
}

// Does nothing when the work has no sender; `answer` treats a missing reply slot the same way.
void post(const std::optional<AppMessageSender>& sender, AppMessage message) {
  if (sender) send_app_message(*sender, std::move(message));
}

void answer(const std::optional<ReplySlot>& reply, json::Value result) {
  if (reply) (void)reply->send(std::move(result));
}

// Sends the prompt once the rewind before it worked; a failure of either posts RetryFailed.
void send_after_rewind(const PromptWork& p, quelvarine::BlockingResult<void> rewound,
                       fmt::format_string<std::string> failure) {
  // One variable holds the rewind's result and then the send's: a failed rewind skips the send,
  // and whichever error came last is the one posted.
  if (rewound) rewound = send_prompt(p);
  if (rewound) return;
  post(p.sender, message::RetryFailed{fmt::format(failure, rewound.error().full_text())});
}

}  // namespace

void start_prompt_sender(PromptWork work) {
  std::thread([w = std::move(work)]() mutable {
    auto sent = send_prompt(w);
    if (sent) {
      // Runs before the reply is answered, so its effects are in place when the reply arrives.
      if (w.on_sent) w.on_sent();
      answer(w.reply, ok_result());
      return;
    }
    // No answer at all may mean the engine is gone: its starter asks its address.
    if (const auto* client = sent.error().client_error();
        client && client->as<quelvarine::ClientError::Transport>())
      raise_engine_alarm();
    const std::string error = fmt::format("cannot send the prompt: {}", sent.error().full_text());
    std::fputs((error + "\n").c_str(), stderr);
    answer(w.reply, error_result(error));
    // Moves the text and attachments out of the work, so nothing after this may use them.
    post(w.sender,
         message::PromptFailed{w.session_id, std::move(w.text), std::move(w.attachments), error});
  }).detach();
}

void start_session_command_request(SessionCommandWork work) {
  std::thread([w = std::move(work)]() mutable {
    auto ran =
        w.client.blocking_session_command(w.session_id, w.name, w.arguments, w.model, w.agent);
    if (ran) return;
    std::fputs(fmt::format("cannot run /{}: {}\n", w.name, ran.error().full_text()).c_str(),
               stderr);
    // The message names only the command; the engine's error goes to standard error alone.
    send_app_message(w.sender, message::CommandFailed{fmt::format("/{} failed", w.name)});
  }).detach();
}

void start_stop_request(quelvarine::BlockingClient client, std::string session_id,
                        AppMessageSender sender) {
  std::thread([client = std::move(client), id = std::move(session_id), sender = std::move(sender)] {
    auto stopped = client.blocking_abort_session(id);
    if (!stopped)
      std::fputs(fmt::format("cannot stop the turn: {}\n", stopped.error().full_text()).c_str(),
                 stderr);
    // Posted on failure too, with false, so the receiver is told in both cases.
    send_app_message(sender, message::Stopped{id, stopped.has_value()});
  }).detach();
}

void start_retry_request(RetryWork work) {
  std::thread([w = std::move(work)]() mutable {
    const PromptWork& p = w.prompt;
    if (w.stop_first) (void)p.client.blocking_abort_session(p.session_id);
    // Starts as a success: with no `revert_to` the prompt is sent straight away.
    quelvarine::BlockingResult<void> reverted;
    if (w.revert_to) {
      auto r = p.client.blocking_revert_session(p.session_id, *w.revert_to, std::nullopt);
      // Only the error is carried over, as send_after_rewind takes a result without a value. The
      // rewind is tried once here, unlike in the queued send.
      if (!r) reverted = std::unexpected(r.error());
    }
    send_after_rewind(p, std::move(reverted), "Could not retry: {}");
  }).detach();
}

void start_queued_send_request(PromptWork prompt, std::string first_queued) {
  std::thread([p = std::move(prompt), first = std::move(first_queued)]() mutable {
    // A turn that would not stop still runs: rewinding under it and sending again would
    // queue the message behind the very answer it was to replace.
    if (auto stopped = p.client.blocking_abort_session(p.session_id); !stopped) {
      post(p.sender, message::RetryFailed{
                         fmt::format("Could not send now: {}", stopped.error().full_text())});
      return;
    }
    // The engine takes the rewind only once the stopped turn has wound down.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto reverted = p.client.blocking_revert_session(p.session_id, first, std::nullopt);
    // Any error is tried again, so a lasting refusal is reported only after about ten seconds. The
    // deadline is checked between calls, so the last call may end after it.
    while (!reverted && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      reverted = p.client.blocking_revert_session(p.session_id, first, std::nullopt);
    }
    // Stays a success unless the last rewind failed, and then takes that error.
    quelvarine::BlockingResult<void> done;
    if (!reverted) done = std::unexpected(reverted.error());
    send_after_rewind(p, std::move(done), "Could not send now: {}");
  }).detach();
}

}  // namespace app
