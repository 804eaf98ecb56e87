// What the engine offers as a whole: agents, commands, configuration and providers.
#include "standin-engine/src/app.h"
#include "standin-engine/src/catalogue.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/routes.h"

#include <fmt/format.h>

#include <array>

namespace standin {
namespace {

void agents(Call& call) { reply_json(call, 200, agent_list()); }

void commands(Call& call) { reply_json(call, 200, command_list()); }

void config(Call& call) {
  Json config = call.app.config.is_object() ? call.app.config : Json::object();
  if (!config.contains("model")) {
    config["model"] = fmt::format("{}/{}", kProviderId, kModelId);
  }
  reply_json(call, 200, config);
}

void config_providers(Call& call) {
  Json answer = Json::object();
  answer["providers"] = Json::array({provider_record()});
  answer["default"] = default_models();
  reply_json(call, 200, answer);
}

void providers(Call& call) {
  Json answer = Json::object();
  answer["all"] = Json::array({provider_record()});
  answer["default"] = default_models();
  answer["connected"] = Json::array({std::string(kProviderId)});
  reply_json(call, 200, answer);
}

// The stand-in has no MCP servers and no plugins; answering keeps the panels that ask quiet.
void mcp_status(Call& call) { reply_json(call, 200, Json::object()); }
void installed_plugins(Call& call) { reply_json(call, 200, Json::array()); }

constexpr std::array<Route, 7> kRoutes{{
    {"GET", "/agent", agents},
    {"GET", "/command", commands},
    {"GET", "/config", config},
    {"GET", "/config/providers", config_providers},
    {"GET", "/provider", providers},
    {"GET", "/mcp", mcp_status},
    {"GET", "/plugin/installed", installed_plugins},
}};

}  // namespace

std::span<const Route> catalogue_routes() { return kRoutes; }

}  // namespace standin
