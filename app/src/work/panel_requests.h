#pragma once
// The engine calls of the providers overlay, the plugins panel and the MCP servers overlay, each
// on a thread of its own that posts one message: the provider list, a key saved, a plugin
// switched or removed, an MCP server connected or disconnected, each with the list read again.
#include "app/src/messages/app_message.h"

#include <cstdint>
#include <string>

namespace app {

void start_providers_request(quelvarine::BlockingClient client, AppMessageSender sender,
                             std::uint64_t generation);
// The key moves into the thread and ends there; an error text that repeats it shows its mask.
void start_provider_key_request(quelvarine::BlockingClient client, AppMessageSender sender,
                                std::string provider, std::string key);
void start_plugin_enable_request(quelvarine::BlockingClient client, AppMessageSender sender,
                                 std::string name, bool enabled);
void start_plugin_remove_request(quelvarine::BlockingClient client, AppMessageSender sender,
                                 std::string name);
// The switch alone, posted as McpSwitched; the statuses are read after it by
// start_mcp_reload_request, numbered once the switch is answered.
void start_mcp_connection_request(quelvarine::BlockingClient client, AppMessageSender sender,
                                  std::string name, bool connect, std::optional<ReplySlot> reply);
// The switch with the statuses read after it, numbered `number` (0: numbered by no read).
message::McpChanged mcp_change_of(message::McpSwitched switched,
                                  Result<quelvarine::blocking::McpStatusMap> servers,
                                  std::uint64_t number = 0);
// The statuses read after the switch, posted with it as McpChanged under `number`.
void start_mcp_reload_request(quelvarine::BlockingClient client, AppMessageSender sender,
                              message::McpSwitched switched, std::uint64_t number);

// The text with every occurrence of the key replaced by one bullet a character.
std::string mask_key_in(std::string text, std::string_view key);

}  // namespace app
