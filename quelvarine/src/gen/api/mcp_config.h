#pragma once
// The MCP entries of the configuration: a server started as a local command or reached at a URL,
// chosen by the entry's "type", or else a bare switch for a server defined elsewhere.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quelvarine/src/gen/api/mcp_toggle.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct McpOAuthConfig {
  std::optional<std::string> client_id;
  std::optional<std::string> client_secret;
  std::optional<std::string> scope;
  friend bool operator==(const McpOAuthConfig&, const McpOAuthConfig&) = default;
};
QV_DECLARE_RECORD(McpOAuthConfig);

struct McpRemoteConfigOauth : std::variant<McpOAuthConfig, bool> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(McpRemoteConfigOauth);

struct McpLocalConfig {
  std::vector<std::string> command;
  std::optional<records::Map<std::string>> environment;
  std::optional<bool> enabled;
  std::optional<std::int64_t> timeout;
  friend bool operator==(const McpLocalConfig&, const McpLocalConfig&) = default;
};
QV_DECLARE_RECORD(McpLocalConfig);

struct McpRemoteConfig {
  std::string url;
  std::optional<bool> enabled;
  std::optional<records::Map<std::string>> headers;
  std::optional<McpRemoteConfigOauth> oauth;
  std::optional<std::int64_t> timeout;
  friend bool operator==(const McpRemoteConfig&, const McpRemoteConfig&) = default;
};
QV_DECLARE_RECORD(McpRemoteConfig);

// A server definition: must name one of the two kinds (no catch-all), so that anything else is
// left to the switch.
struct McpServerConfig : std::variant<McpLocalConfig, McpRemoteConfig> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(McpServerConfig);

struct McpEntry : std::variant<McpServerConfig, McpToggle> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(McpEntry);

}  // namespace quelvarine
