#pragma once
// The worker that lists the sessions of every open project folder.
#include "app/src/messages/app_message.h"

#include <string>
#include <vector>

namespace app {

// Posts SessionsListed: the folders' lists in folder order, each session once, then the wanted
// sessions no listing had; no list when no listing answered; with the folders that answered and
// the wanted sessions the engine has not.
void start_session_list_request(const quelvarine::BlockingClient& client,
                                std::vector<std::string> folders, std::vector<std::string> wanted,
                                AppMessageSender sender);

}  // namespace app
