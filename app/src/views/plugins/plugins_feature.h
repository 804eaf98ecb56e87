#pragma once
// The plugins and skills panel's own work, apart from the window: the plugins and the commands
// (which hold the skills) asked for, a plugin switched or removed, and the engine's answers
// applied. Its handlers see a narrow frame, never the root: the root's plugin_commands.cpp hands
// it to them.
#include "app/src/messages/app_message.h"

#include <string>

namespace app {

struct AppModel;

// What the handlers reach: the model (the panel and the plugin list), the engine (none until it
// is ready) and the sender its workers post on.
struct PluginsFrame {
  AppModel& model;
  const quelvarine::BlockingClient* engine;
  const AppMessageSender& sender;
};

// Asks for the project's plugins, or its commands and plugins, again.
void request_plugins(PluginsFrame& f);
void reload_commands_and_plugins(PluginsFrame& f);
// The panel opened, or opened again: its notice and a removal it asked about go, and one that
// is `fresh` (opened, or without its field) starts with no filter (its field is the panel's to
// make).
void open_plugins_panel(PluginsFrame& f, bool fresh);
// What closing the panel drops beside its open flag: the filter and a removal asked about (the
// panel lets its field go).
void close_plugins_panel(PluginsFrame& f);
// The switch moves (or the row goes) at once; a list asked for before it is not shown, and the
// one asked for once the engine has answered says what it made of it.
json::Value set_plugin_enabled(PluginsFrame& f, const std::string& plugin, bool enabled);
json::Value remove_plugin(PluginsFrame& f, const std::string& plugin);
// The engine's answers: the list (unless a newer one, or a change since it was asked, is shown),
// and the outcome of a switch or a removal (after which the root
// asks for the lists again).
void apply_plugins(PluginsFrame& f, message::Plugins& m);
void apply_plugin_change(PluginsFrame& f, message::PluginChanged& m);

}  // namespace app
