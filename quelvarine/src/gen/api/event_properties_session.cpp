/*
 * Binds the members of the session, message, permission, question and related event records to
 * their JSON keys. A binding applies to whichever event rows in event.h name that record, so a
 * change to one key can affect several events. Most records carry "sessionID" themselves, but a
 * few don't, and code that routes events by session has to treat those separately.
 */
#include "quelvarine/src/gen/api/event_properties_session.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// Used by session.created, session.updated and session.deleted alike. There is no "sessionID" key
// beside "info", so the session has to be identified from info.
QV_RECORD(EventSessionCreatedProperties, field<&EventSessionCreatedProperties::info>("info"));
// Also the properties of agent.coordinator.enabled and agent.coordinator.disabled, so adding a key
// for idle sessions would add it to those two events as well.
QV_RECORD(EventSessionIdleProperties, field<&EventSessionIdleProperties::session_id>("sessionID"));
QV_RECORD(EventSessionStatusProperties,
          field<&EventSessionStatusProperties::session_id>("sessionID"),
          field<&EventSessionStatusProperties::status>("status"));
QV_RECORD(EventSessionErrorProperties, field<&EventSessionErrorProperties::session_id>("sessionID"),
          field<&EventSessionErrorProperties::error>("error"));
QV_RECORD(EventSessionDiffProperties, field<&EventSessionDiffProperties::session_id>("sessionID"),
          field<&EventSessionDiffProperties::diff>("diff"));
// As with the session record, the only key is "info"; session and message ids are not bound at
// this level.
QV_RECORD(EventMessageUpdatedProperties, field<&EventMessageUpdatedProperties::info>("info"));
// A removal carries ids alone, so a receiver has to find its own copy of the message by them.
QV_RECORD(EventMessageRemovedProperties,
          field<&EventMessageRemovedProperties::session_id>("sessionID"),
          field<&EventMessageRemovedProperties::message_id>("messageID"));
// Binds "delta" next to the part itself, and has no id keys of its own, unlike the removal below,
// which names session, message and part.
QV_RECORD(EventMessagePartUpdatedProperties,
          field<&EventMessagePartUpdatedProperties::part>("part"),
          field<&EventMessagePartUpdatedProperties::delta>("delta"));
QV_RECORD(EventMessagePartRemovedProperties,
          field<&EventMessagePartRemovedProperties::session_id>("sessionID"),
          field<&EventMessagePartRemovedProperties::message_id>("messageID"),
          field<&EventMessagePartRemovedProperties::part_id>("partID"));
QV_RECORD(EventCommandExecutedProperties, field<&EventCommandExecutedProperties::name>("name"),
          field<&EventCommandExecutedProperties::session_id>("sessionID"),
          field<&EventCommandExecutedProperties::arguments>("arguments"),
          field<&EventCommandExecutedProperties::message_id>("messageID"));
QV_RECORD(EventPermissionRepliedProperties,
          field<&EventPermissionRepliedProperties::session_id>("sessionID"),
          field<&EventPermissionRepliedProperties::request_id>("requestID"),
          field<&EventPermissionRepliedProperties::reply>("reply"));
QV_RECORD(EventQuestionRepliedProperties,
          field<&EventQuestionRepliedProperties::session_id>("sessionID"),
          field<&EventQuestionRepliedProperties::request_id>("requestID"),
          field<&EventQuestionRepliedProperties::answers>("answers"));
// Same two ids as a reply but without "answers"; the event name is what tells a rejection from a
// reply.
QV_RECORD(EventQuestionRejectedProperties,
          field<&EventQuestionRejectedProperties::session_id>("sessionID"),
          field<&EventQuestionRejectedProperties::request_id>("requestID"));
QV_RECORD(EventTodoUpdatedProperties, field<&EventTodoUpdatedProperties::session_id>("sessionID"),
          field<&EventTodoUpdatedProperties::todos>("todos"));
// Neither this record nor the next binds a session id, so these MCP events can't be assigned to a
// session from their properties.
QV_RECORD(EventMcpStatusChangedProperties,
          field<&EventMcpStatusChangedProperties::status>("status"));
QV_RECORD(EventMcpToolsChangedProperties, field<&EventMcpToolsChangedProperties::server>("server"));
QV_RECORD(EventSessionNotificationQueuedProperties,
          field<&EventSessionNotificationQueuedProperties::session_id>("sessionID"),
          field<&EventSessionNotificationQueuedProperties::task_id>("taskID"),
          field<&EventSessionNotificationQueuedProperties::priority>("priority"));
// Gives a count and no task ids, so it can't be matched one by one with the queued notifications,
// which do carry "taskID".
QV_RECORD(EventSessionNotificationDrainedProperties,
          field<&EventSessionNotificationDrainedProperties::session_id>("sessionID"),
          field<&EventSessionNotificationDrainedProperties::count>("count"));
QV_RECORD(EventSessionPromptSuggestionProperties,
          field<&EventSessionPromptSuggestionProperties::session_id>("sessionID"),
          field<&EventSessionPromptSuggestionProperties::suggestion>("suggestion"),
          field<&EventSessionPromptSuggestionProperties::variant>("variant"));
QV_RECORD(EventSessionToolSummaryProperties,
          field<&EventSessionToolSummaryProperties::session_id>("sessionID"),
          field<&EventSessionToolSummaryProperties::summary>("summary"),
          field<&EventSessionToolSummaryProperties::message_id>("messageID"));
// Binds "source" beside the verdict, under the same session id key as its neighbours.
QV_RECORD(EventSessionVerificationVerdictProperties,
          field<&EventSessionVerificationVerdictProperties::session_id>("sessionID"),
          field<&EventSessionVerificationVerdictProperties::verdict>("verdict"),
          field<&EventSessionVerificationVerdictProperties::source>("source"));

}  // namespace quelvarine
