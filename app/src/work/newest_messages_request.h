#pragma once
// The worker that reads a session's newest messages from the engine, for messages the
// transcript shows without their parts, and hands them to `then` on the UI thread.
#include "app/src/messages/app_message.h"

#include <functional>
#include <optional>
#include <string>

namespace app {

// What the UI thread does with the answer: the messages read, or none when the read failed.
using NewestMessagesRead = std::function<void(Root&, std::optional<ReadMessages>)>;

void start_newest_messages_request(const quelvarine::BlockingClient& client, std::string session_id,
                                   std::size_t limit, NewestMessagesRead then,
                                   AppMessageSender sender);

}  // namespace app
