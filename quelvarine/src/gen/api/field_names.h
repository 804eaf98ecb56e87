#pragma once
// Field identifiers: what a key of a record in the keyed form names. A key names field i when it
// has the same length and the same bytes as that field's key (after escapes are resolved); any
// other key is ignored by ordinary records and kept in the extra map of open records. Matching
// never fails and allocates nothing.
#include <span>
#include <string_view>

namespace quelvarine::records {

enum class KeyOutcome { Field, Ignore, Extra };

struct KeyMatch {
  KeyOutcome outcome;
  int index;  // the field's position for KeyOutcome::Field, else -1
  friend bool operator==(const KeyMatch&, const KeyMatch&) = default;
};

KeyMatch match_key(std::span<const std::string_view> keys, bool open, std::string_view key);

}  // namespace quelvarine::records

namespace quelvarine {

// The accepted keys of the configuration records, in field order.
extern const std::span<const std::string_view> kConfigKeys;              // 51, others ignored
extern const std::span<const std::string_view> kAgentConfigKeys;         // 15, others extra
extern const std::span<const std::string_view> kConfigAgentKeys;         // 7, others extra
extern const std::span<const std::string_view> kConfigBrowserKeys;       // 7
extern const std::span<const std::string_view> kConfigCommandValueKeys;  // 9
extern const std::span<const std::string_view> kConfigExperimentalKeys;  // 28
extern const std::span<const std::string_view> kConfigExperimentalSkillEvolveKeys;  // 8
extern const std::span<const std::string_view> kConfigHooksValueItemHookAgentKeys;  // 5
extern const std::span<const std::string_view> kMcpRemoteConfigKeys;                // 5
extern const std::span<const std::string_view> kProviderConfigKeys;                 // 9
extern const std::span<const std::string_view> kProviderConfigOptionsKeys;      // 5, others extra
extern const std::span<const std::string_view> kProviderConfigModelsValueKeys;  // 19

records::KeyMatch match_config_field_name(std::string_view key);
records::KeyMatch match_agent_config_field_name(std::string_view key);
records::KeyMatch match_config_agent_field_name(std::string_view key);
records::KeyMatch match_config_browser_field_name(std::string_view key);
records::KeyMatch match_config_command_value_field_name(std::string_view key);
records::KeyMatch match_config_experimental_field_name(std::string_view key);
records::KeyMatch match_config_experimental_skill_evolve_field_name(std::string_view key);
records::KeyMatch match_config_hooks_value_item_hook_agent_field_name(std::string_view key);
records::KeyMatch match_mcp_remote_config_field_name(std::string_view key);
records::KeyMatch match_provider_config_field_name(std::string_view key);
records::KeyMatch match_provider_config_options_field_name(std::string_view key);
records::KeyMatch match_provider_config_models_value_field_name(std::string_view key);

}  // namespace quelvarine
