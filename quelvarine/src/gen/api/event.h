/*
 * Turns one table of rows into a set of wrapper structs and a variant that can hold one of them at
 * a time. The table is expanded three times: first into the structs, then into the variant's
 * alternatives, and in event.cpp into the pairs of tag and type that drive reading. Because the
 * same row order feeds the variant and the tags, a row's place is also its variant index, and
 * event_name relies on such an index to get from a held event back to its name. The structs have
 * to be complete before the variant names them, which fixes the order of the expansions below.
 */
#pragma once
// The engine's events: one row per event name in QV_EVENT_ROWS, the one registry of the names
// the application understands. Each row gives the event's record (one required key,
// "properties"), its name and its properties record; the records, the union and its dispatch by
// the payload's "type" are all made from the rows. An event not listed here, or one whose
// properties do not read, is kept whole as Event::Unknown. Adding an event is adding its row
// (in the engine's order) once its properties record exists.
#include <string_view>
#include <variant>

#include "quelvarine/src/gen/api/event_properties_agents.h"
#include "quelvarine/src/gen/api/event_properties_session.h"
#include "quelvarine/src/gen/api/event_properties_system.h"
#include "quelvarine/src/gen/api/event_properties_work.h"
#include "quelvarine/src/gen/api/permission_request.h"
#include "quelvarine/src/gen/api/project.h"
#include "quelvarine/src/gen/api/question.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

// X(record, event name, properties record)
#define QV_EVENT_ROWS(X)                                                                        \
  X(EventFlagRefreshed, "flag.refreshed", EventFlagRefreshedProperties)                         \
  X(EventInstallationUpdated, "installation.updated", EventInstallationUpdatedProperties)       \
  X(EventInstallationUpdateAvailable, "installation.update-available",                          \
    EventInstallationUpdateAvailableProperties)                                                 \
  X(EventProjectUpdated, "project.updated", Project)                                            \
  X(EventConfigManagedPolicyChanged, "config.managed.policy_changed",                           \
    EventConfigManagedPolicyChangedProperties)                                                  \
  X(EventFileWatcherUpdated, "file.watcher.updated", EventFileWatcherUpdatedProperties)         \
  X(EventConfigChanged, "config.changed", EventConfigChangedProperties)                         \
  X(EventScheduleCreated, "schedule.created", EventScheduleCreatedProperties)                   \
  X(EventScheduleUpdated, "schedule.updated", EventScheduleCreatedProperties)                   \
  X(EventScheduleRemoved, "schedule.removed", EventScheduleRemovedProperties)                   \
  X(EventScheduleFired, "schedule.fired", EventScheduleFiredProperties)                         \
  X(EventLspClientDiagnostics, "lsp.client.diagnostics", EventLspClientDiagnosticsProperties)   \
  X(EventLspUpdated, "lsp.updated", EventLspUpdatedProperties)                                  \
  X(EventMessageUpdated, "message.updated", EventMessageUpdatedProperties)                      \
  X(EventMessageRemoved, "message.removed", EventMessageRemovedProperties)                      \
  X(EventMessagePartUpdated, "message.part.updated", EventMessagePartUpdatedProperties)         \
  X(EventMessagePartRemoved, "message.part.removed", EventMessagePartRemovedProperties)         \
  X(EventPermissionAsked, "permission.asked", PermissionRequest)                                \
  X(EventPermissionReplied, "permission.replied", EventPermissionRepliedProperties)             \
  X(EventPermissionDeclined, "permission.declined", PermissionRequest)                          \
  X(EventQuestionAsked, "question.asked", QuestionRequest)                                      \
  X(EventQuestionReplied, "question.replied", EventQuestionRepliedProperties)                   \
  X(EventQuestionRejected, "question.rejected", EventQuestionRejectedProperties)                \
  X(EventSessionStatus, "session.status", EventSessionStatusProperties)                         \
  X(EventSessionIdle, "session.idle", EventSessionIdleProperties)                               \
  X(EventMcpToolsChanged, "mcp.tools.changed", EventMcpToolsChangedProperties)                  \
  X(EventMcpStatusChanged, "mcp.status.changed", EventMcpStatusChangedProperties)               \
  X(EventTodoUpdated, "todo.updated", EventTodoUpdatedProperties)                               \
  X(EventSessionCompacted, "session.compacted", EventSessionCompactedProperties)                \
  X(EventSessionCompactionFailed, "session.compaction.failed",                                  \
    EventSessionCompactionFailedProperties)                                                     \
  X(EventCommandExecuted, "command.executed", EventCommandExecutedProperties)                   \
  X(EventAgentThreadCreated, "agent.thread.created", EventAgentThreadCreatedProperties)         \
  X(EventAgentThreadCompleted, "agent.thread.completed", EventAgentThreadCreatedProperties)     \
  X(EventAgentThreadInterrupted, "agent.thread.interrupted", EventAgentThreadCreatedProperties) \
  X(EventAgentThreadError, "agent.thread.error", EventAgentThreadCreatedProperties)             \
  X(EventAgentLimitReached, "agent.limit.reached", EventAgentLimitReachedProperties)            \
  X(EventSessionNotificationQueued, "session.notification.queued",                              \
    EventSessionNotificationQueuedProperties)                                                   \
  X(EventSessionNotificationDrained, "session.notification.drained",                            \
    EventSessionNotificationDrainedProperties)                                                  \
  X(EventTaskCreated, "task.created", EventTaskCreatedProperties)                               \
  X(EventTaskUpdated, "task.updated", EventTaskCreatedProperties)                               \
  X(EventTaskRemoved, "task.removed", EventScheduleRemovedProperties)                           \
  X(EventTaskActivated, "task.activated", EventScheduleRemovedProperties)                       \
  X(EventTaskBackgrounded, "task.backgrounded", EventScheduleRemovedProperties)                 \
  X(EventTaskDeactivated, "task.deactivated", EventScheduleRemovedProperties)                   \
  X(EventAgentWorkitemUpdated, "agent.workitem.updated", EventAgentWorkitemUpdatedProperties)   \
  X(EventAgentCoordinatorEnabled, "agent.coordinator.enabled", EventSessionIdleProperties)      \
  X(EventAgentCoordinatorDisabled, "agent.coordinator.disabled", EventSessionIdleProperties)    \
  X(EventAgentCoordinatorDispatched, "agent.coordinator.dispatched",                            \
    EventAgentCoordinatorDispatchedProperties)                                                  \
  X(EventAgentCoordinatorDispatchUpdated, "agent.coordinator.dispatch_updated",                 \
    EventAgentCoordinatorDispatchUpdatedProperties)                                             \
  X(EventSessionToolSummary, "session.tool_summary", EventSessionToolSummaryProperties)         \
  X(EventSessionBudgetCompleted, "session.budget.completed",                                    \
    EventSessionBudgetCompletedProperties)                                                      \
  X(EventSessionPromptSuggestion, "session.prompt_suggestion",                                  \
    EventSessionPromptSuggestionProperties)                                                     \
  X(EventFileEdited, "file.edited", EventFileEditedProperties)                                  \
  X(EventAgentTeamCreated, "agent.team.created", EventAgentTeamCreatedProperties)               \
  X(EventAgentTeamDeleted, "agent.team.deleted", EventAgentTeamDeletedProperties)               \
  X(EventSessionCreated, "session.created", EventSessionCreatedProperties)                      \
  X(EventSessionUpdated, "session.updated", EventSessionCreatedProperties)                      \
  X(EventSessionDeleted, "session.deleted", EventSessionCreatedProperties)                      \
  X(EventSessionDiff, "session.diff", EventSessionDiffProperties)                               \
  X(EventSessionError, "session.error", EventSessionErrorProperties)                            \
  X(EventSessionVerificationVerdict, "session.verification_verdict",                            \
    EventSessionVerificationVerdictProperties)                                                  \
  X(EventVcsBranchUpdated, "vcs.branch.updated", EventVcsBranchUpdatedProperties)               \
  X(EventPtyCreated, "pty.created", EventPtyCreatedProperties)                                  \
  X(EventPtyUpdated, "pty.updated", EventPtyCreatedProperties)                                  \
  X(EventPtyExited, "pty.exited", EventPtyExitedProperties)                                     \
  X(EventPtyDeleted, "pty.deleted", EventPtyDeletedProperties)                                  \
  X(EventServerConnected, "server.connected", EventLspUpdatedProperties)                        \
  X(EventServerInstanceDisposed, "server.instance.disposed", EventLspUpdatedProperties)         \
  X(EventGlobalDisposed, "global.disposed", EventLspUpdatedProperties)                          \
  X(EventSwarmMessageReceived, "swarm.message.received", EventSwarmMessageReceivedProperties)   \
  X(EventSwarmMailboxMessage, "swarm.mailbox.message", EventSwarmMessageReceivedProperties)

namespace quelvarine {

// Gives a row a struct of its own even where the properties record is shared. task.removed and
// task.activated both carry EventScheduleRemovedProperties, yet EventTaskRemoved and
// EventTaskActivated are different types, so std::get and std::visit can tell them apart by type
// alone. W must be unique in the table, since a repeat would define the same struct twice; P may
// repeat freely, but has to be complete here and needs its own operator==, or the defaulted
// comparison would be deleted. The name argument is unused in this expansion and matters only in
// event.cpp.
#define QV_EVENT_RECORD_DECL(W, name, P)                  \
  struct W {                                              \
    P properties;                                         \
    friend bool operator==(const W&, const W&) = default; \
  };                                                      \
  QV_DECLARE_RECORD(W);
// Runs before Event is defined because std::variant stores its alternatives by value and needs
// their complete types. The helper ends its output with a semicolon, so nothing separates the rows
// and nothing follows this line. For the project.updated row this yields struct
// EventProjectUpdated with a Project member called properties, followed by its QV_DECLARE_RECORD.
QV_EVENT_ROWS(QV_EVENT_RECORD_DECL)
#undef QV_EVENT_RECORD_DECL

// "server.reset": the engine dropped its state; nothing of the payload is read.
struct EventServerReset {
  // With no members to compare, the defaulted operator== returns true for two resets. It is still
  // needed: std::variant's own operator== first compares the indices and then the held values, so
  // an alternative without a comparison would stop two events from being compared.
  friend bool operator==(const EventServerReset&, const EventServerReset&) = default;
};

// The comma after W is part of the helper, so the last row also ends in one and EventServerReset
// can follow the expansion directly. Adding a comma after the macro call in the list below would
// leave an empty template argument and fail to compile.
#define QV_EVENT_ALTERNATIVE(W, name, P) W,
// Derives from std::variant instead of being an alias, which makes Event a distinct type with room
// for the nested Unknown name; std::holds_alternative<Event::Unknown>(e) still works through the
// base class. The inherited constructors let a record be converted straight into an Event. A
// default-constructed Event holds the first alternative, EventFlagRefreshed, and not Unknown, so
// it must not be used to mean "no event". Indices follow the rows from 0: EventProjectUpdated is
// the fourth row and has index 3. Inserting a row shifts the later ones, so don't store an index
// outside the process.
struct Event : std::variant<QV_EVENT_ROWS(QV_EVENT_ALTERNATIVE) EventServerReset, Other> {
  using variant::variant;
  // The raw payload of an event not understood.
  using Unknown = Other;
};
#undef QV_EVENT_ALTERNATIVE
// Comes after the struct so that Event is complete, and pairs with QV_TAGGED_UNION in event.cpp,
// which sets "type" as the tag key and lists the rows' names followed by "server.reset". Other is
// given no tag there, so event_name finds no entry with its index and returns an empty view. An
// alternative added by hand to the variant needs a matching tag in that list too.
QV_DECLARE_TAGGED_UNION(Event);

// The name of the event held ("session.idle"), or empty for an unknown one.
std::string_view event_name(const Event& event);

}  // namespace quelvarine
