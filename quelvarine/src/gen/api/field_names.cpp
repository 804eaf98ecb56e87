// The accepted keys of the configuration records, and their matchers.
#include "quelvarine/src/gen/api/field_names.h"

#include <cstring>
#include <iterator>

namespace quelvarine::records {

KeyMatch match_key(std::span<const std::string_view> keys, bool open, std::string_view key) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].size() == key.size() && std::memcmp(keys[i].data(), key.data(), key.size()) == 0)
      return {KeyOutcome::Field, static_cast<int>(i)};
  }
  return {open ? KeyOutcome::Extra : KeyOutcome::Ignore, -1};
}

}  // namespace quelvarine::records

namespace quelvarine {

namespace {

constexpr std::string_view kConfigKeyList[] = {"$schema",
                                               "logLevel",
                                               "sandbox",
                                               "sandboxAutoApprove",
                                               "sandboxBackend",
                                               "sandboxWritablePaths",
                                               "server",
                                               "command",
                                               "watcher",
                                               "plugin",
                                               "hooks",
                                               "verification",
                                               "recap",
                                               "output_style",
                                               "tool_search",
                                               "snapshot",
                                               "share",
                                               "autoshare",
                                               "autoupdate",
                                               "usageReport",
                                               "disabled_providers",
                                               "enabled_providers",
                                               "model",
                                               "fallback_model",
                                               "small_model",
                                               "advisor_model",
                                               "plan_model",
                                               "memory",
                                               "default_agent",
                                               "username",
                                               "mode",
                                               "agent",
                                               "provider",
                                               "mcp",
                                               "enableAllProjectMcpServers",
                                               "enabledMcpjsonServers",
                                               "disabledMcpjsonServers",
                                               "formatter",
                                               "lsp",
                                               "instructions",
                                               "permission",
                                               "permissions",
                                               "tools",
                                               "enterprise",
                                               "compaction",
                                               "cache",
                                               "experimental",
                                               "env",
                                               "includeCoAuthoredBy",
                                               "browser",
                                               "worktree"};
static_assert(std::size(kConfigKeyList) == 51);
constexpr std::string_view kAgentConfigKeyList[] = {
    "model",  "temperature", "top_p",   "prompt", "tools", "disable",  "description", "mode",
    "hidden", "slim",        "options", "color",  "steps", "maxSteps", "permission"};
static_assert(std::size(kAgentConfigKeyList) == 15);
constexpr std::string_view kConfigAgentKeyList[] = {"plan",  "build",   "general",   "explore",
                                                    "title", "summary", "compaction"};
static_assert(std::size(kConfigAgentKeyList) == 7);
constexpr std::string_view kConfigBrowserKeyList[] = {
    "default_origin", "origins", "confirm", "approval", "log", "fallback", "fallback_path"};
static_assert(std::size(kConfigBrowserKeyList) == 7);
constexpr std::string_view kConfigCommandValueKeyList[] = {
    "template", "description",   "agent",         "model",  "subtask",
    "plugin",   "allowed-tools", "argument-hint", "aliases"};
static_assert(std::size(kConfigCommandValueKeyList) == 9);
constexpr std::string_view kConfigExperimentalKeyList[] = {"channel",
                                                           "hook",
                                                           "chatMaxRetries",
                                                           "disable_paste_summary",
                                                           "skillEvolve",
                                                           "promptSuggestion",
                                                           "batch_tool",
                                                           "browser_run",
                                                           "pluginIsolation",
                                                           "persistentRetry",
                                                           "openTelemetry",
                                                           "telemetry",
                                                           "telemetryEndpoint",
                                                           "telemetryHeaders",
                                                           "telemetryMode",
                                                           "telemetrySampleRate",
                                                           "telemetrySinks",
                                                           "primary_tools",
                                                           "continue_loop_on_deny",
                                                           "verificationGate",
                                                           "finalReview",
                                                           "contextIndexMaxFiles",
                                                           "sessionMemory",
                                                           "backgroundCompaction",
                                                           "backgroundCompactionThreshold",
                                                           "skillSections",
                                                           "mcp_timeout",
                                                           "max_images"};
static_assert(std::size(kConfigExperimentalKeyList) == 28);
constexpr std::string_view kConfigExperimentalSkillEvolveKeyList[] = {
    "enabled",     "skills",       "optimizerModel", "gateMetric",
    "mixedWeight", "autonomousLr", "slowUpdate",     "dream"};
static_assert(std::size(kConfigExperimentalSkillEvolveKeyList) == 8);
constexpr std::string_view kConfigHooksValueItemHookAgentKeyList[] = {"prompt", "agent", "model",
                                                                      "maxTurns", "timeout"};
static_assert(std::size(kConfigHooksValueItemHookAgentKeyList) == 5);
constexpr std::string_view kMcpRemoteConfigKeyList[] = {"url", "enabled", "headers", "oauth",
                                                        "timeout"};
static_assert(std::size(kMcpRemoteConfigKeyList) == 5);
constexpr std::string_view kProviderConfigKeyList[] = {
    "api", "name", "env", "id", "npm", "models", "whitelist", "blacklist", "options"};
static_assert(std::size(kProviderConfigKeyList) == 9);
constexpr std::string_view kProviderConfigOptionsKeyList[] = {"apiKey", "baseURL", "enterpriseUrl",
                                                              "setCacheKey", "timeout"};
static_assert(std::size(kProviderConfigOptionsKeyList) == 5);
constexpr std::string_view kProviderConfigModelsValueKeyList[] = {"id",
                                                                  "name",
                                                                  "family",
                                                                  "release_date",
                                                                  "attachment",
                                                                  "reasoning",
                                                                  "reasoning_options",
                                                                  "temperature",
                                                                  "tool_call",
                                                                  "interleaved",
                                                                  "cost",
                                                                  "limit",
                                                                  "modalities",
                                                                  "experimental",
                                                                  "status",
                                                                  "options",
                                                                  "headers",
                                                                  "provider",
                                                                  "variants"};
static_assert(std::size(kProviderConfigModelsValueKeyList) == 19);

}  // namespace

const std::span<const std::string_view> kConfigKeys = kConfigKeyList;
const std::span<const std::string_view> kAgentConfigKeys = kAgentConfigKeyList;
const std::span<const std::string_view> kConfigAgentKeys = kConfigAgentKeyList;
const std::span<const std::string_view> kConfigBrowserKeys = kConfigBrowserKeyList;
const std::span<const std::string_view> kConfigCommandValueKeys = kConfigCommandValueKeyList;
const std::span<const std::string_view> kConfigExperimentalKeys = kConfigExperimentalKeyList;
const std::span<const std::string_view> kConfigExperimentalSkillEvolveKeys =
    kConfigExperimentalSkillEvolveKeyList;
const std::span<const std::string_view> kConfigHooksValueItemHookAgentKeys =
    kConfigHooksValueItemHookAgentKeyList;
const std::span<const std::string_view> kMcpRemoteConfigKeys = kMcpRemoteConfigKeyList;
const std::span<const std::string_view> kProviderConfigKeys = kProviderConfigKeyList;
const std::span<const std::string_view> kProviderConfigOptionsKeys = kProviderConfigOptionsKeyList;
const std::span<const std::string_view> kProviderConfigModelsValueKeys =
    kProviderConfigModelsValueKeyList;

records::KeyMatch match_config_field_name(std::string_view key) {
  return records::match_key(kConfigKeys, false, key);
}

records::KeyMatch match_agent_config_field_name(std::string_view key) {
  return records::match_key(kAgentConfigKeys, true, key);
}

records::KeyMatch match_config_agent_field_name(std::string_view key) {
  return records::match_key(kConfigAgentKeys, true, key);
}

records::KeyMatch match_config_browser_field_name(std::string_view key) {
  return records::match_key(kConfigBrowserKeys, false, key);
}

records::KeyMatch match_config_command_value_field_name(std::string_view key) {
  return records::match_key(kConfigCommandValueKeys, false, key);
}

records::KeyMatch match_config_experimental_field_name(std::string_view key) {
  return records::match_key(kConfigExperimentalKeys, false, key);
}

records::KeyMatch match_config_experimental_skill_evolve_field_name(std::string_view key) {
  return records::match_key(kConfigExperimentalSkillEvolveKeys, false, key);
}

records::KeyMatch match_config_hooks_value_item_hook_agent_field_name(std::string_view key) {
  return records::match_key(kConfigHooksValueItemHookAgentKeys, false, key);
}

records::KeyMatch match_mcp_remote_config_field_name(std::string_view key) {
  return records::match_key(kMcpRemoteConfigKeys, false, key);
}

records::KeyMatch match_provider_config_field_name(std::string_view key) {
  return records::match_key(kProviderConfigKeys, false, key);
}

records::KeyMatch match_provider_config_options_field_name(std::string_view key) {
  return records::match_key(kProviderConfigOptionsKeys, true, key);
}

records::KeyMatch match_provider_config_models_value_field_name(std::string_view key) {
  return records::match_key(kProviderConfigModelsValueKeys, false, key);
}

}  // namespace quelvarine
