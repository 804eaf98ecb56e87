/*
 * Generates one inline function for each row of a table, by passing the table a macro that turns a
 * row into a definition. Each function only hands its value to the record library's `write_value`,
 * so the table is the single place to add an enumeration. The table macro stays defined after this
 * header, and an including file can expand it with a macro of its own.
 */
#pragma once
// The open enumerations of the event records as JSON strings: a known member as its word, any
// other text exactly as it was read. They cannot fail.
#include "json/src/value.h"
#include "quelvarine/src/gen/api/enums.h"

// X(writer, open enumeration)
// clang-format off
#define QV_ENUM_VALUE_WRITERS(X)                                                                 \
  X(write_event_agent_thread_created_properties_status_to_value,                                 \
    EventAgentThreadCreatedPropertiesStatus)                                                     \
  X(write_event_agent_coordinator_dispatch_updated_properties_status_to_value,                   \
    EventAgentCoordinatorDispatchUpdatedPropertiesStatus)                                        \
  X(write_event_task_created_properties_status_to_value, EventTaskCreatedPropertiesStatus)       \
  X(write_pty_status_to_value, PtyStatus)                                                        \
  X(write_workitem_status_to_value, WorkitemStatus)                                              \
  X(write_event_session_notification_queued_properties_priority_to_value,                        \
    EventSessionNotificationQueuedPropertiesPriority)                                            \
  X(write_event_session_prompt_suggestion_properties_variant_to_value,                           \
    EventSessionPromptSuggestionPropertiesVariant)                                               \
  X(write_event_session_verification_verdict_properties_verdict_to_value,                        \
    EventSessionVerificationVerdictPropertiesVerdict)                                            \
  X(write_event_permission_replied_properties_reply_to_value, EventPermissionRepliedPropertiesReply) \
  X(write_event_file_watcher_updated_properties_event_to_value,                                  \
    EventFileWatcherUpdatedPropertiesEvent)                                                      \
  X(write_tombstone_reason_to_value, TombstoneReason)                                            \
  X(write_permission_action_to_value, PermissionAction)                                          \
  X(write_permission_mode_to_value, PermissionMode)                                              \
  X(write_session_content_replacement_kind_to_value, SessionContentReplacementKind)
// clang-format on

namespace app {

// The row gives the bare type name and the namespace is added here, so a row's type must be
// reachable in `quelvarine`. `inline` lets several source files include the header without
// clashing definitions. For example, the PtyStatus row becomes `inline json::Value
// write_pty_status_to_value(const quelvarine::PtyStatus& value)`.
#define QV_ENUM_VALUE_WRITER_DECL(writer, E)              \
  inline json::Value writer(const quelvarine::E& value) { \
    return quelvarine::records::write_value(value);       \
  }
// Expanded inside `app`, which is where the writers end up. No semicolons are needed, as each row
// yields a whole function body.
QV_ENUM_VALUE_WRITERS(QV_ENUM_VALUE_WRITER_DECL)
#undef QV_ENUM_VALUE_WRITER_DECL

}  // namespace app
