#pragma once
// The plugins and skills panel as the root runs it: opening and closing it with its filter,
// switching and removing a plugin, and the engine's answers applied. The work is
// plugins_feature's; its filter field is made and dropped here.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::OpenPlugins& c);
json::Value run_command(CommandFrame& f, command::ClosePlugins& c);
json::Value run_command(CommandFrame& f, command::SetPluginEnabled& c);
json::Value run_command(CommandFrame& f, command::RemovePlugin& c);
void handle_message(Root& root, message::Plugins& m);
void handle_message(Root& root, message::PluginChanged& m);

// The commands and plugins, and the MCP statuses a plugin may bring, asked for again.
void reload_commands_and_plugins(Root& root);
// What closing the panel drops beside its open flag (every close, whoever closes it).
void close_plugins_state(Root& root);

}  // namespace app
