#pragma once
// The plugins and skills panel: opening and closing it with its filter, loading the plugins and
// the commands, switching and removing a plugin.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"

namespace ui {
class Window;
}

namespace app {

json::Value run_command(CommandFrame& f, command::OpenPlugins& c);
json::Value run_command(CommandFrame& f, command::ClosePlugins& c);
json::Value run_command(CommandFrame& f, command::SetPluginEnabled& c);
json::Value run_command(CommandFrame& f, command::RemovePlugin& c);
void handle_message(Root& root, message::Plugins& m);
void handle_message(Root& root, message::PluginChanged& m);

void reload_commands_and_plugins(Root& root);
// What closing the panel drops beside its open flag (every close, whoever closes it).
void close_plugins_state(Root& root);

}  // namespace app
