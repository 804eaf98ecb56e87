#pragma once
// Workers that fill what the window shows about the engine, each posting its own result: the
// engine's version, its agents and the commands of a project folder.
#include "app/src/messages/app_message.h"

#include <string>

namespace app {

void start_version_request(quelvarine::BlockingClient client, AppMessageSender sender);
void start_agents_request(quelvarine::BlockingClient client, AppMessageSender sender);
void start_commands_request(quelvarine::BlockingClient client, std::string folder,
                            AppMessageSender sender);

}  // namespace app
