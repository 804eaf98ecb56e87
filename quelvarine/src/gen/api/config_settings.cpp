/*
 * Ties the members of the small settings sections to their JSON keys, writing names of several
 * words in camel case. Fields are listed in the order the structs declare them, and that order
 * matters for the array form. The two compaction parts come before the record that nests them.
 */
#include "quelvarine/src/gen/api/config_settings.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// As an array, [4096, "localhost"] gives the port and the hostname and leaves mdns and cors empty.
QV_RECORD(ServerConfig, field<&ServerConfig::port>("port"),
          field<&ServerConfig::hostname>("hostname"), field<&ServerConfig::mdns>("mdns"),
          field<&ServerConfig::cors>("cors"));
QV_RECORD(ConfigWatcher, field<&ConfigWatcher::ignore>("ignore"));
QV_RECORD(ConfigWorktree, field<&ConfigWorktree::sparse_paths>("sparsePaths"),
          field<&ConfigWorktree::symlink_directories>("symlinkDirectories"));
QV_RECORD(ConfigCache, field<&ConfigCache::ttl>("ttl"));
// The keys "compactionThresholdPct" and "compactionThreshold" differ by their ending alone, and
// both members are optional doubles, so a mix-up would still compile.
QV_RECORD(ConfigCompactionAuto, field<&ConfigCompactionAuto::enabled>("enabled"),
          field<&ConfigCompactionAuto::compaction_threshold_pct>("compactionThresholdPct"),
          field<&ConfigCompactionAuto::compaction_threshold>("compactionThreshold"),
          field<&ConfigCompactionAuto::tail_preserve_turns>("tailPreserveTurns"),
          field<&ConfigCompactionAuto::summary_max_tokens>("summaryMaxTokens"),
          field<&ConfigCompactionAuto::rehydrate_file_count>("rehydrateFileCount"));
// Has its own "enabled": compaction.micro.enabled and compaction.auto.enabled are set
// independently.
QV_RECORD(ConfigCompactionMicro, field<&ConfigCompactionMicro::enabled>("enabled"),
          field<&ConfigCompactionMicro::max_tool_result_tokens>("maxToolResultTokens"),
          field<&ConfigCompactionMicro::hot_tail_count>("hotTailCount"),
          field<&ConfigCompactionMicro::cold_storage_budget_tokens>("coldStorageBudgetTokens"),
          field<&ConfigCompactionMicro::prune_eligible_min_tokens>("pruneEligibleMinTokens"),
          field<&ConfigCompactionMicro::cold_preview_tokens>("coldPreviewTokens"));
// The member is auto_ because auto is a C++ keyword; the key has no underscore.
QV_RECORD(ConfigCompaction, field<&ConfigCompaction::auto_>("auto"),
          field<&ConfigCompaction::micro>("micro"));
QV_RECORD(ConfigVerification, field<&ConfigVerification::enabled>("enabled"),
          field<&ConfigVerification::threshold>("threshold"),
          field<&ConfigVerification::agent>("agent"));
QV_RECORD(ConfigMemory, field<&ConfigMemory::enabled>("enabled"),
          field<&ConfigMemory::extraction>("extraction"),
          field<&ConfigMemory::consolidation>("consolidation"),
          field<&ConfigMemory::recall>("recall"), field<&ConfigMemory::model>("model"),
          field<&ConfigMemory::team>("team"));
QV_RECORD(ConfigEnterprise, field<&ConfigEnterprise::url>("url"));

}  // namespace quelvarine
