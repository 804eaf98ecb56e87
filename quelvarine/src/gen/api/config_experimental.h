/*
 * Gathers the experimental settings in one record of optional members, some of which are nested
 * records for related options. An empty optional means that no value was given, which is not the
 * same as false, zero or an empty list, and no default is filled in here. Members that are not
 * optional must be present whenever the object around them is. Equality goes member by member, so
 * a record that leaves a switch out differs from one that sets it to false.
 */
#pragma once
// The experimental settings of the configuration: the chat channel, hooks on edited files and
// finished sessions, skill evolution, prompt suggestions, persistent retries, telemetry and its
// sinks, and single switches and limits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

// Both members are required, so the telegram object is either absent as a whole or names a token
// and a chat.
struct ConfigExperimentalChannelTelegram {
  std::string token;
  // Held as text, even where the id looks like a number.
  std::string chat_id;
  friend bool operator==(const ConfigExperimentalChannelTelegram&,
                         const ConfigExperimentalChannelTelegram&) = default;
};
QV_DECLARE_RECORD(ConfigExperimentalChannelTelegram);

struct ConfigExperimentalChannel {
  std::optional<std::vector<std::string>> allow;
  std::optional<ConfigExperimentalChannelTelegram> telegram;
  std::optional<std::int64_t> timeout_ms;
  std::optional<ConfigExperimentalChannelUnreachable> unreachable;
  friend bool operator==(const ConfigExperimentalChannel&,
                         const ConfigExperimentalChannel&) = default;
};
QV_DECLARE_RECORD(ConfigExperimentalChannel);

// One hook command: a program with its arguments and the environment it runs with.
struct ConfigExperimentalHookFileEditedValueItem {
  std::vector<std::string> command;
  std::optional<records::Map<std::string>> environment;
  friend bool operator==(const ConfigExperimentalHookFileEditedValueItem&,
                         const ConfigExperimentalHookFileEditedValueItem&) = default;
};
QV_DECLARE_RECORD(ConfigExperimentalHookFileEditedValueItem);

struct ConfigExperimentalHook {
  // Two levels: a key leads to a list of commands, so {"k": [a, b]} holds two commands under the
  // one key.
  std::optional<records::Map<std::vector<ConfigExperimentalHookFileEditedValueItem>>> file_edited;
  // The same item type as file_edited but without the map, so these commands are not chosen by a
  // key.
  std::optional<std::vector<ConfigExperimentalHookFileEditedValueItem>> session_completed;
  friend bool operator==(const ConfigExperimentalHook&, const ConfigExperimentalHook&) = default;
};
QV_DECLARE_RECORD(ConfigExperimentalHook);

struct ConfigExperimentalSkillEvolveDream {
  std::optional<std::int64_t> rollouts;
  std::optional<std::int64_t> recall_k;
  friend bool operator==(const ConfigExperimentalSkillEvolveDream&,
                         const ConfigExperimentalSkillEvolveDream&) = default;
};
QV_DECLARE_RECORD(ConfigExperimentalSkillEvolveDream);

struct ConfigExperimentalSkillEvolve {
  std::optional<bool> enabled;
  // An absent list and an empty one are different states, and they compare unequal.
  std::optional<std::vector<std::string>> skills;
  std::optional<std::string> optimizer_model;
  std::optional<ConfigExperimentalSkillEvolveGateMetric> gate_metric;
  std::optional<double> mixed_weight;
  std::optional<bool> autonomous_lr;
  std::optional<bool> slow_update;
  std::optional<ConfigExperimentalSkillEvolveDream> dream;
  friend bool operator==(const ConfigExperimentalSkillEvolve&,
                         const ConfigExperimentalSkillEvolve&) = default;
};
QV_DECLARE_RECORD(ConfigExperimentalSkillEvolve);

struct ConfigExperimentalPromptSuggestion {
  std::optional<bool> enabled;
  // The type is named for a session event, not for the configuration, so a change to that
  // enumeration also reaches this setting.
  std::optional<EventSessionPromptSuggestionPropertiesVariant> variant;
  friend bool operator==(const ConfigExperimentalPromptSuggestion&,
                         const ConfigExperimentalPromptSuggestion&) = default;
};
QV_DECLARE_RECORD(ConfigExperimentalPromptSuggestion);

// The record does not relate its members to one another: either limit may be given without the
// other, or without the switch.
struct ConfigExperimentalPersistentRetry {
  std::optional<bool> enabled;
  std::optional<std::int64_t> max_wait_ms;
  std::optional<std::int64_t> max_delay_ms;
  friend bool operator==(const ConfigExperimentalPersistentRetry&,
                         const ConfigExperimentalPersistentRetry&) = default;
};
QV_DECLARE_RECORD(ConfigExperimentalPersistentRetry);

struct ConfigExperimentalTelemetrySink {
  // The one required member: a sink with just an endpoint is complete, and its other members stay
  // empty.
  std::string endpoint;
  std::optional<records::Map<std::string>> headers;
  // The same enumeration as telemetry_mode below, so a sink and the top-level setting share their
  // names.
  std::optional<ConfigExperimentalTelemetryMode> mode;
  std::optional<ConfigExperimentalTelemetrySinkAccess> access;
  std::optional<bool> enabled;
  std::optional<double> sample_rate;
  friend bool operator==(const ConfigExperimentalTelemetrySink&,
                         const ConfigExperimentalTelemetrySink&) = default;
};
QV_DECLARE_RECORD(ConfigExperimentalTelemetrySink);

struct ConfigExperimental {
  std::optional<ConfigExperimentalChannel> channel;
  std::optional<ConfigExperimentalHook> hook;
  // A double, unlike the integer limits further down, so it can hold a fraction such as 2.5.
  std::optional<double> chat_max_retries;
  std::optional<bool> disable_paste_summary;
  std::optional<ConfigExperimentalSkillEvolve> skill_evolve;
  std::optional<ConfigExperimentalPromptSuggestion> prompt_suggestion;
  std::optional<bool> batch_tool;
  std::optional<bool> browser_run;
  std::optional<bool> plugin_isolation;
  std::optional<ConfigExperimentalPersistentRetry> persistent_retry;
  // Separate from telemetry below: setting one leaves the other as it was.
  std::optional<bool> open_telemetry;
  std::optional<bool> telemetry;
  // This and the next three members have counterparts inside a sink. Nothing here copies them into
  // a sink that leaves its own empty.
  std::optional<std::string> telemetry_endpoint;
  std::optional<records::Map<std::string>> telemetry_headers;
  std::optional<ConfigExperimentalTelemetryMode> telemetry_mode;
  std::optional<double> telemetry_sample_rate;
  std::optional<std::vector<ConfigExperimentalTelemetrySink>> telemetry_sinks;
  std::optional<std::vector<std::string>> primary_tools;
  std::optional<bool> continue_loop_on_deny;
  std::optional<bool> verification_gate;
  std::optional<bool> final_review;
  std::optional<std::int64_t> context_index_max_files;
  std::optional<bool> session_memory;
  std::optional<bool> background_compaction;
  // Stored apart from the background_compaction switch, so a threshold can be present while the
  // switch is empty or false.
  std::optional<std::int64_t> background_compaction_threshold;
  std::optional<bool> skill_sections;
  std::optional<std::int64_t> mcp_timeout;
  std::optional<std::int64_t> max_images;
  friend bool operator==(const ConfigExperimental&, const ConfigExperimental&) = default;
};
QV_DECLARE_RECORD(ConfigExperimental);

}  // namespace quelvarine
