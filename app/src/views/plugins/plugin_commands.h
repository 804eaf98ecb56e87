#pragma once
// The plugins and skills panel as the root runs it: opening and closing it with its filter,
// switching and removing a plugin, and the engine's answers applied. The work is
// plugins_feature's; its filter field is made and dropped here.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "app/src/views/plugins/plugins_panel.h"

#include <optional>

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
// What the panel shows of the model and its filter field, handed to it before it draws; none
// while it is closed or has no field, when it is not drawn.
std::optional<PluginsShown> plugins_shown(const Root& root);
// What the person did in the panel, run as the panel's own listeners on the root ran it.
void on_plugins_event(Root& root, const PluginsEvent& event, ui::Window& window,
                      ui::Context<Root>& cx);
// The field the opened panel gives the keyboard to: its skills filter, when it has one.
std::optional<ui::FocusHandle> plugins_focus_target(const Root& root, const ui::App& app);

}  // namespace app
