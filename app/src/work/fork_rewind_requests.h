#pragma once
// The workers that fork a session, rewind it to one of the person's messages and undo the
// rewind. Each posts one Forked or Reverted carrying the command's reply slot.
#include "app/src/messages/app_message.h"
#include "app/src/model/transcript.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

struct ForkWork {
  ReplySlot reply;
  std::string session_id;
  std::string title;  // what the fork is called once made
  std::optional<std::string> message_id;
  // The shown transcript, when it holds the message; otherwise the engine is asked.
  std::optional<std::vector<TranscriptMessage>> messages;
};

struct RewindWork {
  ReplySlot reply;
  std::string session_id;
  std::string message_id;
  std::optional<std::vector<TranscriptMessage>> messages;
};

void start_fork_request(quelvarine::BlockingClient client, ForkWork work, AppMessageSender sender);
void start_rewind_request(quelvarine::BlockingClient client, RewindWork work,
                          AppMessageSender sender);
void start_undo_rewind_request(quelvarine::BlockingClient client, ReplySlot reply,
                               std::string session_id, AppMessageSender sender);

}  // namespace app
