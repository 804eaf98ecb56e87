/*
 * Prepares the configuration text and the extra environment for an engine start. The text comes
 * from the environment and, when a browser endpoint is given, is parsed, extended in memory and
 * written out again; the variables are worked out apart from it.
 */
#include "app/src/engine/engine_starter_config.h"

#include "json/src/reader.h"
#include "json/src/writer.h"
#include "platform/src/env.h"
#include "platform/src/utf8.h"

#include <cstdio>

namespace app {

std::string engine_config_text() {
  auto text = platform::get_env("KVO_SERVER_CONFIG");
  if (!text || !platform::is_valid_utf8(*text)) return "{}";
  return *text;
}

std::string add_builtin_browser_mcp(std::string_view config_text, const BrowserEndpoint& endpoint) {
  auto parsed = json::parse(config_text);
  const bool usable = parsed && parsed->is_object();
  // Both fall-backs keep the engine starting; the person hears why the browser is missing.
  if (!usable)
    std::fputs("the engine configuration is not a JSON object: starting from an empty one\n",
               stderr);
  json::Value config = usable ? std::move(*parsed) : json::Value::object();
  // Ensures that the lookup below finds a member, as its result is dereferenced without a null
  // check.
  if (!config.find("mcp")) config.set("mcp", json::Value::object());
  if (json::Value* mcp = config.find("mcp"); !mcp->is_object()) {
    std::fputs(
        "the engine configuration's \"mcp\" is not an object: the built-in browser is left out\n",
        stderr);
  } else {
    // `mcp` points into `config`, so the entry is built apart and then set in place.
    json::Value headers = json::Value::object();
    headers.set("Authorization", "Bearer " + endpoint.token);
    json::Value entry = json::Value::object();
    entry.set("type", "remote");
    entry.set("url", endpoint.address);
    entry.set("headers", std::move(headers));
    entry.set("oauth", false);
    entry.set("timeout", 10000);
    mcp->set("builtin_browser", std::move(entry));
  }
  // From "{}" this gives an "mcp" object holding only `builtin_browser`. The text carries the
  // endpoint's token.
  return json::write(config);
}

std::vector<std::pair<std::string, std::string>> engine_extra_env() {
  // Presence alone decides: even a value of "0" leaves the list empty.
  if (platform::get_env("QUELVARINE_DISABLE_CONTEXT_ENGINE")) return {};
  return {{"QUELVARINE_DISABLE_CONTEXT_ENGINE", "1"}};
}

}  // namespace app
