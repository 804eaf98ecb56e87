/*
 * Ties every member of the experimental settings to its JSON key, with inner records listed before
 * the records that hold them. The keys follow no single spelling, some being snake case and some
 * camel case, so a key cannot be worked out from its member name and has to be looked up here.
 * Renaming a member leaves the configuration format as it is; changing a key string changes it.
 */
#include "quelvarine/src/gen/api/config_experimental.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

using Telegram = ConfigExperimentalChannelTelegram;
using Channel = ConfigExperimentalChannel;
using HookItem = ConfigExperimentalHookFileEditedValueItem;
using Dream = ConfigExperimentalSkillEvolveDream;
using Evolve = ConfigExperimentalSkillEvolve;
using Suggestion = ConfigExperimentalPromptSuggestion;
using Retry = ConfigExperimentalPersistentRetry;
using Sink = ConfigExperimentalTelemetrySink;
using X = ConfigExperimental;

// The key ends in a capital "ID", where plain camel case of chat_id would give "chatId".
QV_RECORD(ConfigExperimentalChannelTelegram, field<&Telegram::token>("token"),
          field<&Telegram::chat_id>("chatID"));
QV_RECORD(ConfigExperimentalChannel, field<&Channel::allow>("allow"),
          field<&Channel::telegram>("telegram"), field<&Channel::timeout_ms>("timeoutMs"),
          field<&Channel::unreachable>("unreachable"));
QV_RECORD(ConfigExperimentalHookFileEditedValueItem, field<&HookItem::command>("command"),
          field<&HookItem::environment>("environment"));
// Both keys stay in snake case, unlike "timeoutMs" above or "optimizerModel" below.
QV_RECORD(ConfigExperimentalHook, field<&ConfigExperimentalHook::file_edited>("file_edited"),
          field<&ConfigExperimentalHook::session_completed>("session_completed"));
QV_RECORD(ConfigExperimentalSkillEvolveDream, field<&Dream::rollouts>("rollouts"),
          field<&Dream::recall_k>("recallK"));
// The dream settings are an object of their own, so recall_k sits at skillEvolve.dream.recallK and
// not beside the keys listed here.
QV_RECORD(ConfigExperimentalSkillEvolve, field<&Evolve::enabled>("enabled"),
          field<&Evolve::skills>("skills"), field<&Evolve::optimizer_model>("optimizerModel"),
          field<&Evolve::gate_metric>("gateMetric"), field<&Evolve::mixed_weight>("mixedWeight"),
          field<&Evolve::autonomous_lr>("autonomousLr"), field<&Evolve::slow_update>("slowUpdate"),
          field<&Evolve::dream>("dream"));
QV_RECORD(ConfigExperimentalPromptSuggestion, field<&Suggestion::enabled>("enabled"),
          field<&Suggestion::variant>("variant"));
// Both limits have the same type, so swapping the two members would still compile and would
// quietly exchange their meaning.
QV_RECORD(ConfigExperimentalPersistentRetry, field<&Retry::enabled>("enabled"),
          field<&Retry::max_wait_ms>("maxWaitMs"), field<&Retry::max_delay_ms>("maxDelayMs"));
// A sink uses the bare keys "endpoint", "headers", "mode" and "sampleRate", where the top-level
// settings put "telemetry" in front of the same words.
QV_RECORD(ConfigExperimentalTelemetrySink, field<&Sink::endpoint>("endpoint"),
          field<&Sink::headers>("headers"), field<&Sink::mode>("mode"),
          field<&Sink::access>("access"), field<&Sink::enabled>("enabled"),
          field<&Sink::sample_rate>("sampleRate"));
// Both spellings stand side by side here: "batch_tool" and "browser_run" are followed by
// "pluginIsolation". The keys "openTelemetry" and "telemetry" belong to two separate switches.
QV_RECORD(ConfigExperimental, field<&X::channel>("channel"), field<&X::hook>("hook"),
          field<&X::chat_max_retries>("chatMaxRetries"),
          field<&X::disable_paste_summary>("disable_paste_summary"),
          field<&X::skill_evolve>("skillEvolve"), field<&X::prompt_suggestion>("promptSuggestion"),
          field<&X::batch_tool>("batch_tool"), field<&X::browser_run>("browser_run"),
          field<&X::plugin_isolation>("pluginIsolation"),
          field<&X::persistent_retry>("persistentRetry"),
          field<&X::open_telemetry>("openTelemetry"), field<&X::telemetry>("telemetry"),
          field<&X::telemetry_endpoint>("telemetryEndpoint"),
          field<&X::telemetry_headers>("telemetryHeaders"),
          field<&X::telemetry_mode>("telemetryMode"),
          field<&X::telemetry_sample_rate>("telemetrySampleRate"),
          field<&X::telemetry_sinks>("telemetrySinks"), field<&X::primary_tools>("primary_tools"),
          field<&X::continue_loop_on_deny>("continue_loop_on_deny"),
          field<&X::verification_gate>("verificationGate"), field<&X::final_review>("finalReview"),
          field<&X::context_index_max_files>("contextIndexMaxFiles"),
          field<&X::session_memory>("sessionMemory"),
          field<&X::background_compaction>("backgroundCompaction"),
          field<&X::background_compaction_threshold>("backgroundCompactionThreshold"),
          field<&X::skill_sections>("skillSections"), field<&X::mcp_timeout>("mcp_timeout"),
          field<&X::max_images>("max_images"));

}  // namespace quelvarine
