#include "quelvarine/src/gen/api/event_properties_work.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(
    EventSessionCompactedProperties,
    field<&EventSessionCompactedProperties::session_id>("sessionID"),
    field<&EventSessionCompactedProperties::layer>("layer"),
    field<&EventSessionCompactedProperties::tokens_before>("tokensBefore"),
    field<&EventSessionCompactedProperties::tokens_after>("tokensAfter"),
    field<&EventSessionCompactedProperties::tokens_freed>("tokensFreed"),
    field<&EventSessionCompactedProperties::duration_ms>("durationMs"),
    field<&EventSessionCompactedProperties::summarizer_input_tokens>("summarizerInputTokens"),
    field<&EventSessionCompactedProperties::summarizer_output_tokens>("summarizerOutputTokens"),
    field<&EventSessionCompactedProperties::summarizer_cost>("summarizerCost"));

QV_RECORD(
    EventSessionCompactionFailedProperties,
    field<&EventSessionCompactionFailedProperties::session_id>("sessionID"),
    field<&EventSessionCompactionFailedProperties::layer>("layer"),
    field<&EventSessionCompactionFailedProperties::error>("error"),
    field<&EventSessionCompactionFailedProperties::consecutive_failures>("consecutiveFailures"));

QV_RECORD(EventSessionBudgetCompletedProperties,
          field<&EventSessionBudgetCompletedProperties::session_id>("sessionID"),
          field<&EventSessionBudgetCompletedProperties::continuation_count>("continuationCount"),
          field<&EventSessionBudgetCompletedProperties::pct>("pct"),
          field<&EventSessionBudgetCompletedProperties::turn_tokens>("turnTokens"),
          field<&EventSessionBudgetCompletedProperties::budget>("budget"),
          field<&EventSessionBudgetCompletedProperties::diminishing_returns>("diminishingReturns"),
          field<&EventSessionBudgetCompletedProperties::duration_ms>("durationMs"));

QV_RECORD(EventTaskCreatedProperties, field<&EventTaskCreatedProperties::id>("id"),
          field<&EventTaskCreatedProperties::session_id>("sessionID"),
          field<&EventTaskCreatedProperties::message_id>("messageID"),
          field<&EventTaskCreatedProperties::part_id>("partID"),
          field<&EventTaskCreatedProperties::command>("command"),
          field<&EventTaskCreatedProperties::status>("status"),
          field<&EventTaskCreatedProperties::pid>("pid"),
          field<&EventTaskCreatedProperties::exit_code>("exitCode"),
          field<&EventTaskCreatedProperties::output_file_path>("outputFilePath"),
          field<&EventTaskCreatedProperties::start_time>("startTime"),
          field<&EventTaskCreatedProperties::end_time>("endTime"),
          field<&EventTaskCreatedProperties::is_background>("isBackground"),
          field<&EventTaskCreatedProperties::error>("error"));

QV_RECORD(EventScheduleRemovedProperties, field<&EventScheduleRemovedProperties::id>("id"));
QV_RECORD(EventScheduleCreatedProperties, field<&EventScheduleCreatedProperties::info>("info"));
QV_RECORD(EventScheduleFiredProperties, field<&EventScheduleFiredProperties::id>("id"),
          field<&EventScheduleFiredProperties::session_id>("sessionID"));

}  // namespace quelvarine
