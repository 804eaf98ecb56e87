#pragma once
// The commands and messages of the providers overlay, the plugins and skills panel and the MCP
// servers overlay: opening and closing them with their fields, loading their lists, saving a
// provider's key, switching and removing plugins, connecting and disconnecting MCP servers and
// keeping the servers the person switched off off.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "app/src/core/overlays_state.h"

#include <optional>
#include <string>

namespace ui {
class Window;
}

namespace app {

json::Value run_command(CommandFrame& f, command::OpenProviders& c);
json::Value run_command(CommandFrame& f, command::CloseProviders& c);
json::Value run_command(CommandFrame& f, command::SaveProviderKey& c);
json::Value run_command(CommandFrame& f, command::OpenPlugins& c);
json::Value run_command(CommandFrame& f, command::ClosePlugins& c);
json::Value run_command(CommandFrame& f, command::SetPluginEnabled& c);
json::Value run_command(CommandFrame& f, command::RemovePlugin& c);
json::Value run_command(CommandFrame& f, command::OpenMcp& c);
json::Value run_command(CommandFrame& f, command::CloseMcp& c);
json::Value run_command(CommandFrame& f, command::ConnectMcpServer& c);
json::Value run_command(CommandFrame& f, command::DisconnectMcpServer& c);

void handle_message(Root& root, message::ProviderAuth& m);
void handle_message(Root& root, message::Plugins& m);
void handle_message(Root& root, message::PluginChanged& m);
void handle_message(Root& root, message::Mcp& m);
void handle_message(Root& root, message::McpChanged& m);

// ---- providers ----
void request_providers(Root& root);
void start_provider_key_entry(Root& root, const std::string& id, ui::Window& window,
                              ui::Context<Root>& cx);
void save_provider_key(Root& root, ui::Window& window, ui::Context<Root>& cx);
void cancel_provider_key_entry(Root& root, ui::Context<Root>& cx);

// ---- plugins ----
void reload_commands_and_plugins(Root& root);

// ---- MCP ----
json::Value set_mcp_connection(Root& root, const std::string& name, bool connect,
                               std::optional<ReplySlot> reply);
json::Value request_mcp_connection(Root& root, const std::string& name, bool connect,
                                   std::optional<ReplySlot> reply);
void apply_mcp_off_setting(Root& root);

// What closing each overlay drops beside its open flag (every close, whoever closes it).
void close_providers_state(Root& root);
void close_plugins_state(Root& root);
// The field an opened overlay gives the keyboard to, when it has one.
std::optional<ui::FocusHandle> panel_focus_target(Root& root, Overlay o, ui::Window& window);
// What the engine's readiness starts for these overlays.
void load_panels_on_ready(Root& root);

}  // namespace app
