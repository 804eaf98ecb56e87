#include "standin-engine/src/catalogue.h"

#include "standin-engine/src/records.h"

#include <fmt/format.h>

#include <array>

namespace standin {
namespace {

struct AgentRow {
  std::string_view name;
  std::string_view description;
  std::string_view mode;
};

constexpr std::array<AgentRow, 3> kAgents{{
    {"build", "Works on the project folder (the stand-in only looks, it never changes files).", "primary"},
    {"plan", "Plans without touching anything.", "primary"},
    {"explore", "Looks through the project folder for a parent agent.", "subagent"},
}};

struct CommandRow {
  std::string_view name;
  std::string_view description;
  std::string_view hint;
  std::string_view answer;  // "{}" takes the arguments
};

constexpr std::array<CommandRow, 2> kCommands{{
    {"review", "Review the working tree", "",
     "There is nothing to review: the stand-in engine never changes files.{}"},
    {"explain", "Explain a topic of the project", "topic",
     "The stand-in engine would explain {} here; it answers every command with this scripted text."},
}};

}  // namespace

Json agent_list() {
  Json agents = Json::array();
  for (const auto& row : kAgents) {
    Json agent = Json::object();
    agent["name"] = std::string(row.name);
    agent["description"] = std::string(row.description);
    agent["mode"] = std::string(row.mode);
    agent["native"] = true;
    agent["permission"] = Json::array();
    agent["options"] = Json::object();
    agents.push_back(std::move(agent));
  }
  return agents;
}

Json command_list() {
  Json commands = Json::array();
  for (const auto& row : kCommands) {
    Json command = Json::object();
    command["name"] = std::string(row.name);
    command["description"] = std::string(row.description);
    if (!row.hint.empty()) {
      command["argumentHint"] = std::string(row.hint);
    }
    command["hints"] = row.hint.empty() ? Json::array() : Json::array({"$ARGUMENTS"});
    commands.push_back(std::move(command));
  }
  return commands;
}

std::optional<std::string> command_answer(std::string_view name, std::string_view arguments) {
  for (const auto& row : kCommands) {
    if (row.name == name) {
      std::string shown = row.hint.empty()
                              ? (arguments.empty() ? std::string() : fmt::format(" (arguments: {})", arguments))
                              : (arguments.empty() ? std::string("the project") : fmt::format("\"{}\"", arguments));
      return fmt::format(fmt::runtime(row.answer), shown);
    }
  }
  return std::nullopt;
}

Json provider_record() {
  Json io = {{"text", true}, {"audio", false}, {"image", true}, {"video", false}, {"pdf", false}};
  Json capabilities = Json::object();
  capabilities["temperature"] = false;
  capabilities["reasoning"] = true;
  capabilities["attachment"] = true;
  capabilities["toolcall"] = true;
  capabilities["input"] = io;
  capabilities["output"] = {{"text", true}, {"audio", false}, {"image", false}, {"video", false}, {"pdf", false}};
  capabilities["interleaved"] = false;

  Json model = Json::object();
  model["id"] = std::string(kModelId);
  model["providerID"] = std::string(kProviderId);
  model["api"] = {{"id", std::string(kModelId)}, {"npm", "standin"}};
  model["name"] = "Scripted";
  model["capabilities"] = std::move(capabilities);
  model["cost"] = {{"input", 0}, {"output", 0}, {"cache", {{"read", 0}, {"write", 0}}}};
  model["limit"] = {{"context", 200000}, {"output", 32000}};
  model["status"] = "active";
  model["options"] = Json::object();
  model["headers"] = Json::object();
  model["release_date"] = "2026-01-01";

  Json provider = Json::object();
  provider["id"] = std::string(kProviderId);
  provider["name"] = "Stand-in";
  provider["source"] = "custom";
  provider["env"] = Json::array();
  provider["options"] = Json::object();
  provider["models"] = Json::object();
  provider["models"][std::string(kModelId)] = std::move(model);
  return provider;
}

Json default_models() {
  Json defaults = Json::object();
  defaults[std::string(kProviderId)] = std::string(kModelId);
  return defaults;
}

}  // namespace standin
