/*
 * One detached thread opens the folder and posts the result, success or failure alike.
 */
#include "app/src/work/open_project_worker.h"

#include "app/src/model/event_lookups.h"

#include <thread>

namespace app {

void start_open_project_worker(std::string typed, std::filesystem::path base, ReplySlot reply,
                               AppMessageSender sender, bool from_terminal) {
  // Mutable because the reply slot is moved out of its capture into the message.
  std::thread([typed = std::move(typed), base = std::move(base), reply = std::move(reply),
               sender = std::move(sender), from_terminal]() mutable {
    send_app_message(
        sender, message::ProjectOpened{open_project(typed, base), from_terminal, std::move(reply)});
  }).detach();
}

}  // namespace app
