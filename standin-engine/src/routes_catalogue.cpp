// What the engine offers as a whole: agents, commands, configuration and providers.
#include "standin-engine/src/app.h"
#include "standin-engine/src/catalogue.h"
#include "standin-engine/src/compaction.h"
#include "standin-engine/src/mcp_servers.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/routes.h"
#include "standin-engine/src/shape.h"

#include <fmt/format.h>

#include <array>

namespace standin {
namespace {

void agents(Call& call) { reply_json(call, 200, agent_list()); }

void commands(Call& call) { reply_json(call, 200, command_list()); }

void config(Call& call) {
  Json config = call.app.config.is_object() ? call.app.config : Json::object();
  if (!config.contains("model")) { config["model"] = fmt::format("{}/{}", kProviderId, kModelId); }
  if (!config.contains("mcp")) { config["mcp"] = mcp_config(); }

  if (!config.contains("compaction")) { config["compaction"] = default_compaction(); }
  reply_json(call, 200, config);
}

void config_providers(Call& call) {
  Json answer = Json::object();
  answer["providers"] = connected_provider_records();
  answer["default"] = default_models(true);
  reply_json(call, 200, answer);
}

void providers(Call& call) {
  Json answer = Json::object();
  answer["all"] = provider_records();
  answer["default"] = default_models(false);
  answer["connected"] = connected_provider_ids();
  reply_json(call, 200, answer);
}

// A credential is taken but neither kept nor shown: the scripted model needs none, and the
// provider counts as connected from then on. A key beginning "bad-" is refused with an answer
// that repeats it, as an engine quoting what it was sent would.
void set_credential(Call& call) {
  Json body;
  if (!read_body(call, body)) { return; }
  if (auto problem = check_shape(body, {{"type", Kind::String, true}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  const Json* key = body.contains("key") ? &body["key"] : nullptr;
  if (key && key->is_string() && key->get<std::string>().starts_with("bad-")) {
    return reply_error(call, 400, "BadRequest",
                       fmt::format("the key {} was refused", key->get<std::string>()));
  }
  if (!connect_provider(call.arg(1))) {
    return reply_error(call, 404, "NotFound", fmt::format("no provider {}", call.arg(1)));
  }
  reply_json(call, 200, true);
}
void remove_credential(Call& call) { reply_json(call, 200, true); }

constexpr std::array<Route, 7> kRoutes{{
    {"GET", "/agent", agents},
    {"GET", "/command", commands},
    {"GET", "/config", config},
    {"GET", "/config/providers", config_providers},
    {"GET", "/provider", providers},
    {"PUT", "/auth/{providerID}", set_credential},
    {"DELETE", "/auth/{providerID}", remove_credential},
}};

}  // namespace

std::span<const Route> catalogue_routes() { return kRoutes; }

}  // namespace standin
