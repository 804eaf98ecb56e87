#pragma once
// The providers overlay's own work, apart from the window: the providers asked for, a key entry
// begun, a key saved, and the engine's answers applied. Its handlers see a narrow frame, never
// the root: the root's provider_commands.cpp hands it to them.
#include "app/src/messages/app_message.h"

#include <string>

namespace app {

struct AppModel;
struct OverlaySlot;

// What the handlers reach: the model (the overlay's state and the provider list), the overlay's
// focus slot, the engine (none until it is ready) and the sender its workers post on.
struct ProvidersFrame {
  AppModel& model;
  OverlaySlot& slot;
  const quelvarine::BlockingClient* engine;
  const AppMessageSender& sender;
};

// Asks for the provider list; without an engine only marks it loading (the engine's readiness
// asks for it).
void request_providers(ProvidersFrame& f);
// The overlay opened, or opened again: its lines go, and one that is `fresh` (opened, or
// without its search) starts with no search, no order and no key entry.
void open_providers_panel(ProvidersFrame& f, bool fresh);
// What closing the overlay drops beside its open flag: the key entry (the overlay lets its
// fields go).
void close_providers_panel(ProvidersFrame& f);
// The key entry of one provider begins (its field is the overlay's to make).
void begin_provider_key_entry(ProvidersFrame& f, const std::string& provider);
// Takes the key out of `key` and hands it to a worker; refused, the key left where it is, while
// the engine is not ready or another key is saving.
json::Value save_provider_key(ProvidersFrame& f, const std::string& provider, std::string& key);
// The engine's answer: a list, or a key's outcome with the list read after it.
void apply_provider_auth(ProvidersFrame& f, message::ProviderAuth& m);

}  // namespace app
