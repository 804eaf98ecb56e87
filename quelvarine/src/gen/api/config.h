#pragma once
// The engine's configuration as it answers GET /config: 51 keys, every one optional, with the
// sections under them. Keys outside the table are skipped; a key given twice fails.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quelvarine/src/gen/api/agent_config.h"
#include "quelvarine/src/gen/api/config_browser.h"
#include "quelvarine/src/gen/api/config_choices.h"
#include "quelvarine/src/gen/api/config_code_tools.h"
#include "quelvarine/src/gen/api/config_command.h"
#include "quelvarine/src/gen/api/config_experimental.h"
#include "quelvarine/src/gen/api/config_hooks.h"
#include "quelvarine/src/gen/api/config_settings.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/mcp_config.h"
#include "quelvarine/src/gen/api/permission_config.h"
#include "quelvarine/src/gen/api/provider_config.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct Config {
  std::optional<std::string> schema;
  std::optional<LogLevel> log_level;
  std::optional<bool> sandbox;
  std::optional<bool> sandbox_auto_approve;
  std::optional<ConfigSandboxBackend> sandbox_backend;
  std::optional<std::vector<std::string>> sandbox_writable_paths;
  std::optional<ServerConfig> server;
  std::optional<records::Map<ConfigCommandValue>> command;
  std::optional<ConfigWatcher> watcher;
  std::optional<std::vector<std::string>> plugin;
  std::optional<records::Map<std::vector<ConfigHooksValueItem>>> hooks;
  std::optional<ConfigVerification> verification;
  std::optional<bool> recap;
  std::optional<std::string> output_style;
  std::optional<ConfigToolSearch> tool_search;
  std::optional<bool> snapshot;
  std::optional<ConfigShare> share;
  std::optional<bool> autoshare;
  std::optional<ConfigAutoupdate> autoupdate;
  std::optional<bool> usage_report;
  std::optional<std::vector<std::string>> disabled_providers;
  std::optional<std::vector<std::string>> enabled_providers;
  std::optional<std::string> model;
  std::optional<std::string> fallback_model;
  std::optional<std::string> small_model;
  std::optional<std::string> advisor_model;
  std::optional<std::string> plan_model;
  std::optional<ConfigMemory> memory;
  std::optional<std::string> default_agent;
  std::optional<std::string> username;
  std::optional<ConfigMode> mode;
  std::optional<ConfigAgent> agent;
  std::optional<records::Map<ProviderConfig>> provider;
  std::optional<records::Map<McpEntry>> mcp;
  std::optional<bool> enable_all_project_mcp_servers;
  std::optional<std::vector<std::string>> enabled_mcpjson_servers;
  std::optional<std::vector<std::string>> disabled_mcpjson_servers;
  std::optional<ConfigFormatter> formatter;
  std::optional<ConfigLsp> lsp;
  std::optional<std::vector<std::string>> instructions;
  std::optional<PermissionConfig> permission;
  std::optional<PermissionsConfig> permissions;
  std::optional<records::Map<bool>> tools;
  std::optional<ConfigEnterprise> enterprise;
  std::optional<ConfigCompaction> compaction;
  std::optional<ConfigCache> cache;
  std::optional<ConfigExperimental> experimental;
  std::optional<records::Map<std::string>> env;
  std::optional<bool> include_co_authored_by;
  std::optional<ConfigBrowser> browser;
  std::optional<ConfigWorktree> worktree;
  friend bool operator==(const Config&, const Config&) = default;
};
QV_DECLARE_RECORD(Config);

// The whole text of a configuration (the body of GET /config) as a Config; only white space may
// follow the record.
std::expected<Config, json::Error> read_config_from_text(std::string_view text);

// The configuration as the JSON object the application receives: the present keys in table
// order, each section by its own writer. Nothing a Config holds fails to write (a number that is
// not finite becomes null); the result type is the writers' common one.
std::expected<json::Value, json::Error> write_config_to_value(const Config& config);

}  // namespace quelvarine
