#pragma once
// The plugins and skills panel as the root runs it: opening and closing it with its filter,
// switching and removing a plugin, and the engine's answers applied. The work is
// plugins_feature's; the panel makes and holds its filter field, asked to here.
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

// The plugins asked for; the commands and plugins, and the MCP statuses a plugin may bring, asked
// for again.
void request_plugins(Root& root);
void reload_commands_and_plugins(Root& root);
// What closing the panel drops beside its open flag (every close, whoever closes it).
void close_plugins_state(Root& root);
// The panel's view, made on first use: its slot holds the view's focus handle, and what the
// person does in it runs the plugins' commands on the root.
const ui::Entity<PluginsPanel>& plugins_panel(Root& root, ui::Window& window,
                                              ui::Context<Root>& cx);
// Hands the panel what it shows of the model; a closed panel lets its filter go. True when it is
// open and has its filter, so is drawn.
bool hand_plugins_view(Root& root, const ui::Entity<PluginsPanel>& panel, ui::Context<Root>& cx);
// The field the opened panel gives the keyboard to: its skills filter, when it has one.
std::optional<ui::FocusHandle> plugins_focus_target(const Root& root, const ui::App& app);

}  // namespace app
