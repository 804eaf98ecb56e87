#pragma once
// The providers overlay: opening and closing it with its search field, loading the providers
// and saving a provider's key.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"

#include <string>

namespace ui {
class Window;
}

namespace app {

json::Value run_command(CommandFrame& f, command::OpenProviders& c);
json::Value run_command(CommandFrame& f, command::CloseProviders& c);
json::Value run_command(CommandFrame& f, command::SaveProviderKey& c);
void handle_message(Root& root, message::ProviderAuth& m);

void request_providers(Root& root);
void start_provider_key_entry(Root& root, const std::string& id, ui::Window& window,
                              ui::Context<Root>& cx);
void save_provider_key(Root& root, ui::Window& window, ui::Context<Root>& cx);
void cancel_provider_key_entry(Root& root, ui::Context<Root>& cx);
// What closing the overlay drops beside its open flag (every close, whoever closes it).
void close_providers_state(Root& root);

}  // namespace app
