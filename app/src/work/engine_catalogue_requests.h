#pragma once
// The workers that read the engine's catalogues when it is ready: the models of the enabled
// providers with the configured model, the MCP servers' statuses, the installed plugins and
// whether the engine can move a command to the background.
#include "app/src/messages/app_message.h"

#include <string>

namespace app {

void start_model_catalog_request(quelvarine::BlockingClient client, AppMessageSender sender);
// Posts Mcp with `number`, the statuses' among those asked for.
void start_mcp_status_request(quelvarine::BlockingClient client, AppMessageSender sender,
                              std::uint64_t number);
// Posts Plugins with `number`, the list's among those asked for.
void start_plugins_request(quelvarine::BlockingClient client, AppMessageSender sender,
                           std::uint64_t number);
void start_server_routes_request(quelvarine::BlockingClient client, AppMessageSender sender);

}  // namespace app
