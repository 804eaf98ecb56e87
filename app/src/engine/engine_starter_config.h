#pragma once
// What the engine is started with besides its executable and home: its configuration text and
// the extra environment the application gives it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// The application's own browser endpoint, which the agent reaches as an MCP server.
struct BrowserEndpoint {
  std::string address;  // "ws://127.0.0.1:{port}/devtools/browser/{token}"
  std::string token;
};

// KVO_SERVER_CONFIG when it is set and valid UTF-8, else "{}". Not checked here: the start says
// when it is not JSON.
std::string engine_config_text();
// The configuration with the MCP server `builtin_browser` pointing at the endpoint, as compact
// JSON. Text that is not a JSON object is replaced by an empty object; an "mcp" member that is
// not an object is left as it is and gains nothing. Never fails.
std::string add_builtin_browser_mcp(std::string_view config_text, const BrowserEndpoint& endpoint);
// (QUELVARINE_DISABLE_CONTEXT_ENGINE, "1") when the application's environment lacks that
// variable; nothing when it has it, whatever its value.
std::vector<std::pair<std::string, std::string>> engine_extra_env();

}  // namespace app
