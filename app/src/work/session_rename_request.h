#pragma once
// The worker that gives a session its new title on the engine.
#include "app/src/messages/app_message.h"

#include <string>

namespace app {

// Posts Renamed with whether the engine took the title.
void start_session_rename_request(quelvarine::BlockingClient client, std::string session_id,
                                  std::string title, AppMessageSender sender);

}  // namespace app
