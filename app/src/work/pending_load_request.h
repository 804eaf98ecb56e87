#pragma once
// The worker that reads what waits for the person in every open project folder: the permission
// requests, the questions and the active session's todos. A folder that cannot be read adds
// nothing and hides nothing of the others; PendingLoaded always follows last.
#include "app/src/messages/app_message.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

struct ActiveSessionClient {
  std::string session_id;
  quelvarine::BlockingClient client;
};

void start_session_pending_request(std::vector<quelvarine::BlockingClient> clients,
                                   std::optional<ActiveSessionClient> active,
                                   AppMessageSender sender);

}  // namespace app
