/*
 * Gives each section a plain record that holds data and compares member by member. An empty member
 * means that no value was given, which stays distinct from false, zero or an empty list; defaults
 * and ranges are not set here. Compaction is the one section that nests further records.
 */
#pragma once
// The small sections of the engine configuration that hold plain settings: the server, the file
// watcher, worktrees, the prompt cache, compaction, verification, memory and the enterprise
// address. No field is required, so a short array form leaves the rest empty.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct ServerConfig {
  // Empty is not the same as 0, the port number that by convention asks the system to pick a free
  // one.
  std::optional<std::int64_t> port;
  std::optional<std::string> hostname;
  std::optional<bool> mdns;
  // Compared in order, so the same entries listed in another order make the records unequal.
  std::optional<std::vector<std::string>> cors;
  friend bool operator==(const ServerConfig&, const ServerConfig&) = default;
};
QV_DECLARE_RECORD(ServerConfig);

struct ConfigWatcher {
  std::optional<std::vector<std::string>> ignore;
  friend bool operator==(const ConfigWatcher&, const ConfigWatcher&) = default;
};
QV_DECLARE_RECORD(ConfigWatcher);

struct ConfigWorktree {
  std::optional<std::vector<std::string>> sparse_paths;
  std::optional<std::vector<std::string>> symlink_directories;
  friend bool operator==(const ConfigWorktree&, const ConfigWorktree&) = default;
};
QV_DECLARE_RECORD(ConfigWorktree);

struct ConfigCache {
  std::optional<ConfigCacheTtl> ttl;
  friend bool operator==(const ConfigCache&, const ConfigCache&) = default;
};
QV_DECLARE_RECORD(ConfigCache);

struct ConfigCompactionAuto {
  std::optional<bool> enabled;
  // Stands beside the second threshold below; both may be given at once, and the record puts
  // neither first.
  std::optional<double> compaction_threshold_pct;
  std::optional<double> compaction_threshold;
  std::optional<double> tail_preserve_turns;
  std::optional<double> summary_max_tokens;
  // A double even for a count, so a fraction is held as given; ConfigVerification::threshold, by
  // contrast, is an integer.
  std::optional<double> rehydrate_file_count;
  friend bool operator==(const ConfigCompactionAuto&, const ConfigCompactionAuto&) = default;
};
QV_DECLARE_RECORD(ConfigCompactionAuto);

struct ConfigCompactionMicro {
  std::optional<bool> enabled;
  std::optional<double> max_tool_result_tokens;
  std::optional<double> hot_tail_count;
  std::optional<double> cold_storage_budget_tokens;
  std::optional<double> prune_eligible_min_tokens;
  std::optional<double> cold_preview_tokens;
  friend bool operator==(const ConfigCompactionMicro&, const ConfigCompactionMicro&) = default;
};
QV_DECLARE_RECORD(ConfigCompactionMicro);

struct ConfigCompaction {
  // Two levels can be empty: no auto_ at all means the section is absent, while an auto_ with an
  // empty enabled means it was given without its switch.
  std::optional<ConfigCompactionAuto> auto_;
  std::optional<ConfigCompactionMicro> micro;
  friend bool operator==(const ConfigCompaction&, const ConfigCompaction&) = default;
};
QV_DECLARE_RECORD(ConfigCompaction);

struct ConfigVerification {
  std::optional<bool> enabled;
  std::optional<std::int64_t> threshold;
  std::optional<std::string> agent;
  friend bool operator==(const ConfigVerification&, const ConfigVerification&) = default;
};
QV_DECLARE_RECORD(ConfigVerification);

struct ConfigMemory {
  std::optional<bool> enabled;
  std::optional<bool> extraction;
  std::optional<bool> consolidation;
  std::optional<bool> recall;
  std::optional<std::string> model;
  // The values are raw JSON, so entries may have any shape and this record does not check them.
  std::optional<records::Map<json::Value>> team;
  friend bool operator==(const ConfigMemory&, const ConfigMemory&) = default;
};
QV_DECLARE_RECORD(ConfigMemory);

struct ConfigEnterprise {
  std::optional<std::string> url;
  friend bool operator==(const ConfigEnterprise&, const ConfigEnterprise&) = default;
};
QV_DECLARE_RECORD(ConfigEnterprise);

}  // namespace quelvarine
