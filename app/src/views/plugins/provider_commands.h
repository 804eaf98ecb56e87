#pragma once
// The providers overlay as the root runs it: opening and closing it with its search field, the
// key entry with its masked field, saving a key, and the engine's answers applied. The work is
// providers_feature's; the overlay makes and holds its fields, asked to here.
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
// The key typed into the entry's field (read through the overlay), saved as SaveProviderKey (a
// missing one says so instead).
void submit_provider_key(Root& root, ui::Window& window, ui::Context<Root>& cx);
void cancel_provider_key_entry(Root& root, ui::Context<Root>& cx);
// What closing the overlay drops beside its open flag (every close, whoever closes it).
void close_providers_state(Root& root);
// The overlay's view, made on first use: its slot holds the view's focus handle, and what the
// person does in it runs the providers' commands on the root.
const ui::Entity<ProvidersOverlay>& providers_overlay(Root& root, ui::Window& window,
                                                      ui::Context<Root>& cx);
// Hands the overlay what it shows of the model; a closed one lets its fields go. True when it is
// open and has its search field, so is drawn.
bool hand_providers_view(Root& root, const ui::Entity<ProvidersOverlay>& overlay,
                         ui::Context<Root>& cx);
// The field the opened overlay gives the keyboard to: the key entry's, else the search.
std::optional<ui::FocusHandle> providers_focus_target(const Root& root, const ui::App& app);

}  // namespace app
