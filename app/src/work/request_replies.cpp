/*
 * Sends the person's answers to the engine from detached threads and speaks up only on failure.
 * Permission and plan replies share one worker and differ in whether a failure is also written to
 * standard error; a question has its own, as it chooses between two calls.
 */
#include "app/src/work/request_replies.h"

#include <fmt/format.h>

#include <cstdio>
#include <thread>

namespace app {

namespace {

// `said`: the failure is also written to standard error under that lead.
void reply_on_worker(quelvarine::BlockingClient client, std::string request_id,
                     quelvarine::blocking::PermissionReply reply,
                     std::optional<std::string> message, AppMessageSender sender,
                     std::string_view said) {
  // `said` is a view carried into a detached thread, so it must point at text that lasts as long
  // as the thread runs: both callers pass string literals. The lambda is mutable so that the
  // message can be moved into the call.
  std::thread([client = std::move(client), id = std::move(request_id), reply,
               message = std::move(message), sender = std::move(sender), said]() mutable {
    auto sent = client.blocking_reply_permission(id, reply, std::move(message));
    if (sent) return;
    if (!said.empty())
      std::fputs(fmt::format("{}: {}\n", said, sent.error().full_text()).c_str(), stderr);
    send_app_message(sender, message::ReplyFailed{sent.error().full_text()});
  }).detach();
}

}  // namespace

void start_permission_reply_request(quelvarine::BlockingClient client, std::string request_id,
                                    quelvarine::blocking::PermissionReply reply,
                                    std::optional<std::string> message, AppMessageSender sender) {
  // The empty lead keeps the failure off standard error; ReplyFailed is still posted.
  reply_on_worker(std::move(client), std::move(request_id), reply, std::move(message),
                  std::move(sender), "");
}

void start_plan_reply_request(quelvarine::BlockingClient client, std::string request_id,
                              quelvarine::blocking::PermissionReply reply,
                              std::optional<std::string> message, AppMessageSender sender) {
  reply_on_worker(std::move(client), std::move(request_id), reply, std::move(message),
                  std::move(sender), "cannot answer the plan");
}

void start_question_reply_request(quelvarine::BlockingClient client, std::string request_id,
                                  std::optional<std::vector<std::vector<std::string>>> answers,
                                  AppMessageSender sender) {
  std::thread([client = std::move(client), id = std::move(request_id), answers = std::move(answers),
               sender = std::move(sender)]() mutable {
    // An empty list of answers still counts as an answer; only an absent one rejects.
    auto sent = answers ? client.blocking_reply_question(id, std::move(*answers))
                        : client.blocking_reject_question(id);
    if (!sent) send_app_message(sender, message::ReplyFailed{sent.error().full_text()});
  }).detach();
}

}  // namespace app
