#pragma once
// What the stand-in offers as a whole: its agents, slash commands, provider and model.
#include "standin-engine/src/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace standin {

Json agent_list();
Json command_list();
// The answer text of a slash command run with its arguments; none for an unknown command.
std::optional<std::string> command_answer(std::string_view name, std::string_view arguments);
Json provider_record();
Json default_models();

}  // namespace standin
