/*
 * Keeps one table of writer and record names and expands it twice here: first into forward
 * declarations of the records in namespace quelvarine, then into function prototypes in namespace
 * app. The source file of the same name expands the table once more into the bodies, so adding or
 * removing a row changes declarations and definitions together. The table takes a macro as its
 * argument; each expansion defines its own row macro, applies the table and undefines the macro at
 * once. The project icon stays outside the table because its writer takes an optional, while a row
 * can only name a plain record.
 */
#pragma once
// The record writers by name, one row each: X(writer, engine record). Each writes its record with
// the one record writer (value_writer.h), so the key order, the omissions and the number forms
// are those of the record's declaration. Rows sharing a record (the three session events, the
// two permission events) share its writer.
#include <optional>

#include "app/src/values/value_writer.h"

// clang-format off
#define QV_VALUE_WRITERS(X)                                                                      \
  /* Event properties. */                                                                        \
  X(write_event_session_created_properties_to_value, EventSessionCreatedProperties)              \
  X(write_event_session_status_properties_to_value, EventSessionStatusProperties)                \
  X(write_event_session_idle_properties_to_value, EventSessionIdleProperties)                    \
  X(write_event_session_error_properties_to_value, EventSessionErrorProperties)                  \
  X(write_event_session_diff_properties_to_value, EventSessionDiffProperties)                    \
  X(write_event_session_compacted_properties_to_value, EventSessionCompactedProperties)          \
  X(write_event_session_compaction_failed_properties_to_value,                                   \
    EventSessionCompactionFailedProperties)                                                      \
  X(write_event_session_budget_completed_properties_to_value,                                    \
    EventSessionBudgetCompletedProperties)                                                       \
  X(write_event_session_tool_summary_properties_to_value, EventSessionToolSummaryProperties)     \
  X(write_event_session_verification_verdict_properties_to_value,                                \
    EventSessionVerificationVerdictProperties)                                                   \
  X(write_event_session_prompt_suggestion_properties_to_value,                                   \
    EventSessionPromptSuggestionProperties)                                                      \
  X(write_event_session_notification_queued_properties_to_value,                                 \
    EventSessionNotificationQueuedProperties)                                                    \
  X(write_event_session_notification_drained_properties_to_value,                                \
    EventSessionNotificationDrainedProperties)                                                   \
  X(write_event_message_updated_properties_to_value, EventMessageUpdatedProperties)              \
  X(write_event_message_removed_properties_to_value, EventMessageRemovedProperties)              \
  X(write_event_message_part_updated_properties_to_value, EventMessagePartUpdatedProperties)     \
  X(write_event_message_part_removed_properties_to_value, EventMessagePartRemovedProperties)     \
  X(write_event_question_replied_properties_to_value, EventQuestionRepliedProperties)            \
  X(write_event_question_rejected_properties_to_value, EventQuestionRejectedProperties)          \
  X(write_event_permission_replied_properties_to_value, EventPermissionRepliedProperties)        \
  X(write_event_todo_updated_properties_to_value, EventTodoUpdatedProperties)                    \
  X(write_event_command_executed_properties_to_value, EventCommandExecutedProperties)            \
  X(write_event_task_created_properties_to_value, EventTaskCreatedProperties)                    \
  X(write_event_schedule_removed_properties_to_value, EventScheduleRemovedProperties)            \
  X(write_event_schedule_created_properties_to_value, EventScheduleCreatedProperties)            \
  X(write_event_schedule_fired_properties_to_value, EventScheduleFiredProperties)                \
  X(write_event_agent_thread_created_properties_to_value, EventAgentThreadCreatedProperties)     \
  X(write_event_agent_coordinator_dispatched_properties_to_value,                                \
    EventAgentCoordinatorDispatchedProperties)                                                   \
  X(write_event_agent_coordinator_dispatch_updated_properties_to_value,                          \
    EventAgentCoordinatorDispatchUpdatedProperties)                                              \
  X(write_event_agent_limit_reached_properties_to_value, EventAgentLimitReachedProperties)       \
  X(write_event_agent_team_created_properties_to_value, EventAgentTeamCreatedProperties)         \
  X(write_event_agent_team_deleted_properties_to_value, EventAgentTeamDeletedProperties)         \
  X(write_event_agent_workitem_updated_properties_to_value, EventAgentWorkitemUpdatedProperties) \
  X(write_event_swarm_message_received_properties_to_value, EventSwarmMessageReceivedProperties) \
  X(write_event_pty_created_properties_to_value, EventPtyCreatedProperties)                      \
  X(write_event_pty_exited_properties_to_value, EventPtyExitedProperties)                        \
  X(write_event_pty_deleted_properties_to_value, EventPtyDeletedProperties)                      \
  X(write_event_file_edited_properties_to_value, EventFileEditedProperties)                      \
  X(write_event_file_watcher_updated_properties_to_value, EventFileWatcherUpdatedProperties)     \
  X(write_event_vcs_branch_updated_properties_to_value, EventVcsBranchUpdatedProperties)         \
  X(write_event_config_changed_properties_to_value, EventConfigChangedProperties)                \
  X(write_event_config_managed_policy_changed_properties_to_value,                               \
    EventConfigManagedPolicyChangedProperties)                                                   \
  X(write_event_flag_refreshed_properties_to_value, EventFlagRefreshedProperties)                \
  X(write_event_mcp_status_changed_properties_to_value, EventMcpStatusChangedProperties)         \
  X(write_event_mcp_tools_changed_properties_to_value, EventMcpToolsChangedProperties)           \
  X(write_event_lsp_client_diagnostics_properties_to_value, EventLspClientDiagnosticsProperties) \
  X(write_event_lsp_updated_properties_to_value, EventLspUpdatedProperties)                      \
  X(write_event_installation_updated_properties_to_value, EventInstallationUpdatedProperties)    \
  X(write_event_installation_update_available_properties_to_value,                               \
    EventInstallationUpdateAvailableProperties)                                                  \
  /* Shared records and unions. */                                                               \
  X(write_todo_to_value, Todo)                                                                   \
  X(write_question_request_to_value, QuestionRequest)                                            \
  X(write_question_info_to_value, QuestionInfo)                                                  \
  X(write_question_option_to_value, QuestionOption)                                              \
  X(write_permission_request_to_value, PermissionRequest)                                        \
  X(write_permission_request_tool_to_value, PermissionRequestTool)                               \
  X(write_project_to_value, Project)                                                             \
  X(write_project_time_to_value, ProjectTime)                                                    \
  X(write_pty_to_value, Pty)                                                                     \
  X(write_scheduled_task_to_value, ScheduledTask)                                                \
  X(write_workitem_to_value, Workitem)                                                           \
  X(write_session_status_to_value, SessionStatus)                                                \
  X(write_scheduled_task_spec_to_value, ScheduledTaskSpec)                                       \
  X(write_mcp_server_status_to_value, McpServerStatus)                                           \
  /* Message parts. */                                                                           \
  X(write_part_to_value, Part)                                                                   \
  X(write_tool_state_to_value, ToolState)                                                        \
  X(write_file_part_to_value, FilePart)                                                          \
  X(write_api_error_to_value, ApiError)                                                          \
  X(write_assistant_message_tokens_to_value, AssistantMessageTokens)                             \
  /* Messages and sessions. */                                                                   \
  X(write_message_to_value, Message)                                                             \
  X(write_message_error_to_value, MessageError)                                                  \
  X(write_file_diff_to_value, FileDiff)                                                          \
  X(write_session_to_value, Session)
// clang-format on

namespace quelvarine {
#define QV_VALUE_WRITER_FORWARD(writer, R) struct R;
// Naming a record in two rows is harmless here, since a struct may be declared repeatedly, so two
// writers can share one record. Repeating a whole row also passes in this header but fails in the
// source file, where the function would be defined twice. When editing the table, keep the
// backslash on every row but the last, and write notes between rows as block comments: lines are
// joined before comments are removed, so a line comment would swallow the rows after it.
QV_VALUE_WRITERS(QV_VALUE_WRITER_FORWARD)
#undef QV_VALUE_WRITER_FORWARD
struct ProjectIcon;
}  // namespace quelvarine

namespace app {

// The row for Pty becomes `ValueResult write_pty_to_value(const quelvarine::Pty& record);`. Taking
// the record by reference is what lets the forward declaration suffice; code that creates a record
// or reads its fields still needs the header that defines it. The parameter type must stay the
// same as in the defining macro of the source file. Were it changed in one place only, the bodies
// would become separate overloads, and callers of the functions declared here would fail at link
// time rather than at compile time.
#define QV_VALUE_WRITER_DECL(writer, R) ValueResult writer(const quelvarine::R& record);
// This has to follow the forward declarations, because a name qualified with quelvarine:: is
// looked up at once and must already be declared there. It is expanded inside namespace app, so
// the writers belong to app though their records do not. ProjectIcon is declared by hand above for
// the same reason: naming an optional of an incomplete type in a reference parameter is allowed,
// but a caller that builds or inspects that optional needs the full type.
QV_VALUE_WRITERS(QV_VALUE_WRITER_DECL)
#undef QV_VALUE_WRITER_DECL

// A project's icon, or null when it has none (a project leaves the key out instead).
ValueResult write_project_icon_to_value(const std::optional<quelvarine::ProjectIcon>& icon);

}  // namespace app
