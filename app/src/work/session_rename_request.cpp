/*
 * Sends the new title from a detached thread and posts the outcome either way; the reason for a
 * failure goes only to standard error, since the message carries just the session id and a yes or
 * no.
 */
#include "app/src/work/session_rename_request.h"

#include <fmt/format.h>

#include <cstdio>
#include <thread>

namespace app {

void start_session_rename_request(quelvarine::BlockingClient client, std::string session_id,
                                  std::string title, AppMessageSender sender) {
  std::thread([client = std::move(client), id = std::move(session_id), title = std::move(title),
               sender = std::move(sender)] {
    auto renamed = client.blocking_update_session(id, title);
    if (!renamed)
      std::fputs(fmt::format("cannot rename the session {}: {}\n", id, renamed.error().full_text())
                     .c_str(),
                 stderr);
    send_app_message(sender, message::Renamed{id, renamed.has_value()});
  }).detach();
}

}  // namespace app
