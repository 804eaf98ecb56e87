#pragma once
// The providers overlay's own work, apart from the window: the providers asked for, a key entry
// begun, a key saved, and the engine's answers applied. Its handlers see a narrow frame, never
// the root: the root's provider_commands.cpp hands it to them, and makes the overlay's fields.
#include "app/src/messages/app_message.h"
#include "ui/src/focus.h"

#include <optional>
#include <string>

namespace ui {
class App;
}  // namespace ui

namespace app {

struct AppModel;
struct OverlaySlot;
struct PanelFields;

// What the handlers reach: the model (the overlay's state and the provider list), the overlay's
// fields and its focus slot, the engine (none until it is ready) and the sender its workers post
// on.
struct ProvidersFrame {
  AppModel& model;
  PanelFields& fields;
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
// What closing the overlay drops beside its open flag: the key entry and both fields.
void close_providers_panel(ProvidersFrame& f);
// The key entry of one provider begins (its field is the root's to make).
void begin_provider_key_entry(ProvidersFrame& f, const std::string& provider);
// Takes the key out of `key` and hands it to a worker; refused, the key left where it is, while
// the engine is not ready or another key is saving.
json::Value save_provider_key(ProvidersFrame& f, const std::string& provider, std::string& key);
// The engine's answer: a list, or a key's outcome with the list read after it.
void apply_provider_auth(ProvidersFrame& f, message::ProviderAuth& m);

// The field the opened overlay gives the keyboard to: the key entry's, else the search.
std::optional<ui::FocusHandle> providers_focus_target(const PanelFields& fields,
                                                      const ui::App& app);

}  // namespace app
