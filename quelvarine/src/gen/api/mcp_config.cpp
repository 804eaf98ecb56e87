#include "quelvarine/src/gen/api/mcp_config.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(McpOAuthConfig, field<&McpOAuthConfig::client_id>("clientId"),
          field<&McpOAuthConfig::client_secret>("clientSecret"),
          field<&McpOAuthConfig::scope>("scope"));
QV_UNTAGGED_UNION(McpRemoteConfigOauth);
QV_RECORD(McpLocalConfig, field<&McpLocalConfig::command>("command"),
          field<&McpLocalConfig::environment>("environment"),
          field<&McpLocalConfig::enabled>("enabled"), field<&McpLocalConfig::timeout>("timeout"));
QV_RECORD(McpRemoteConfig, field<&McpRemoteConfig::url>("url"),
          field<&McpRemoteConfig::enabled>("enabled"), field<&McpRemoteConfig::headers>("headers"),
          field<&McpRemoteConfig::oauth>("oauth"), field<&McpRemoteConfig::timeout>("timeout"));
QV_TAGGED_UNION(McpServerConfig, "type", variant<McpLocalConfig>("local"),
                variant<McpRemoteConfig>("remote"));
QV_UNTAGGED_UNION(McpEntry);

}  // namespace quelvarine
