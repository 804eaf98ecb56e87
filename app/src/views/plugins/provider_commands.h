#pragma once
// The providers overlay as the root runs it: opening and closing it with its search field, the
// key entry with its masked field, saving a key, and the engine's answers applied. The work is
// providers_feature's; the fields are made and dropped here.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "app/src/views/plugins/providers_overlay.h"

#include <optional>
#include <string>

namespace app {

json::Value run_command(CommandFrame& f, command::OpenProviders& c);
json::Value run_command(CommandFrame& f, command::CloseProviders& c);
json::Value run_command(CommandFrame& f, command::SaveProviderKey& c);
void handle_message(Root& root, message::ProviderAuth& m);

void request_providers(Root& root);
void start_provider_key_entry(Root& root, const std::string& id, ui::Window& window,
                              ui::Context<Root>& cx);
// The key typed into the entry, saved as SaveProviderKey (a missing one says so instead).
void submit_provider_key(Root& root, ui::Window& window, ui::Context<Root>& cx);
void cancel_provider_key_entry(Root& root, ui::Context<Root>& cx);
// What closing the overlay drops beside its open flag (every close, whoever closes it).
void close_providers_state(Root& root);
// What the overlay shows of the model and its fields, handed to it before it draws; none while
// it is closed or has no search field, when it is not drawn.
std::optional<ProvidersShown> providers_shown(const Root& root);
// What the person did in the overlay, run as the overlay's own listeners on the root ran it.
void on_providers_event(Root& root, const ProvidersEvent& event, ui::Window& window,
                        ui::Context<Root>& cx);
// The field the opened overlay gives the keyboard to: the key entry's, else the search.
std::optional<ui::FocusHandle> providers_focus_target(const Root& root, const ui::App& app);

}  // namespace app
