#pragma once
// The workers that carry the person's answers to the engine: a permission reply, a plan reply
// and a question's answers or its rejection. Each makes one call and posts ReplyFailed only when
// the engine refused, so the root reloads what is still waiting.
#include "app/src/messages/app_message.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

void start_permission_reply_request(quelvarine::BlockingClient client, std::string request_id,
                                    quelvarine::blocking::PermissionReply reply,
                                    std::optional<std::string> message, AppMessageSender sender);

// Also says the failure on standard error: a lost plan answer is worth a line.
void start_plan_reply_request(quelvarine::BlockingClient client, std::string request_id,
                              quelvarine::blocking::PermissionReply reply,
                              std::optional<std::string> message, AppMessageSender sender);

// No answers rejects the question.
void start_question_reply_request(quelvarine::BlockingClient client, std::string request_id,
                                  std::optional<std::vector<std::vector<std::string>>> answers,
                                  AppMessageSender sender);

}  // namespace app
