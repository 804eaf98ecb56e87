#pragma once
// What the stand-in offers as a whole: its agents, slash commands, and providers with their
// models, so the pickers and the providers overlay have something real to show.
#include "standin-engine/src/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace standin {

Json agent_list();
Json command_list();
// The answer text of a slash command run with its arguments; none for an unknown command.
std::optional<std::string> command_answer(std::string_view name, std::string_view arguments);
// Every provider the stand-in knows, the scripted one first.
Json provider_records();
// Only the providers that are connected: those the configuration enables.
Json connected_provider_records();
Json connected_provider_ids();
// Provider id to the id of its default model, for every provider or only the connected ones.
Json default_models(bool connected_only);
// Marks a provider the stand-in knows as connected; false for an id it does not know.
bool connect_provider(std::string_view id);

}  // namespace standin
