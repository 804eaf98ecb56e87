#pragma once
// What the engine's session, message, command, todo, permission, question and MCP events carry.
#include <optional>
#include <string>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/file_diff.h"
#include "quelvarine/src/gen/api/mcp_status.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/gen/api/message_error.h"
#include "quelvarine/src/gen/api/part.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/session_status.h"
#include "quelvarine/src/gen/api/todo.h"

namespace quelvarine {

// A session made, changed or deleted.
struct EventSessionCreatedProperties {
  Session info;
  friend bool operator==(const EventSessionCreatedProperties&,
                         const EventSessionCreatedProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionCreatedProperties);

struct EventSessionIdleProperties {
  std::string session_id;
  friend bool operator==(const EventSessionIdleProperties&,
                         const EventSessionIdleProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionIdleProperties);

struct EventSessionStatusProperties {
  std::string session_id;
  SessionStatus status;
  friend bool operator==(const EventSessionStatusProperties&,
                         const EventSessionStatusProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionStatusProperties);

// Both optional: an error may concern no session, and may come without a readable error.
struct EventSessionErrorProperties {
  std::optional<std::string> session_id;
  std::optional<MessageError> error;
  friend bool operator==(const EventSessionErrorProperties&,
                         const EventSessionErrorProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionErrorProperties);

struct EventSessionDiffProperties {
  std::string session_id;
  std::vector<FileDiff> diff;
  friend bool operator==(const EventSessionDiffProperties&,
                         const EventSessionDiffProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionDiffProperties);

struct EventMessageUpdatedProperties {
  Message info;
  friend bool operator==(const EventMessageUpdatedProperties&,
                         const EventMessageUpdatedProperties&) = default;
};
QV_DECLARE_RECORD(EventMessageUpdatedProperties);

struct EventMessageRemovedProperties {
  std::string session_id;
  std::string message_id;
  friend bool operator==(const EventMessageRemovedProperties&,
                         const EventMessageRemovedProperties&) = default;
};
QV_DECLARE_RECORD(EventMessageRemovedProperties);

// A part as it now stands; `delta` is the text just added to it when the engine streams (an
// empty delta is not the same as none).
struct EventMessagePartUpdatedProperties {
  Part part;
  std::optional<std::string> delta;
  friend bool operator==(const EventMessagePartUpdatedProperties&,
                         const EventMessagePartUpdatedProperties&) = default;
};
QV_DECLARE_RECORD(EventMessagePartUpdatedProperties);

struct EventMessagePartRemovedProperties {
  std::string session_id;
  std::string message_id;
  std::string part_id;
  friend bool operator==(const EventMessagePartRemovedProperties&,
                         const EventMessagePartRemovedProperties&) = default;
};
QV_DECLARE_RECORD(EventMessagePartRemovedProperties);

struct EventCommandExecutedProperties {
  std::string name;
  std::string session_id;
  std::string arguments;
  std::string message_id;
  friend bool operator==(const EventCommandExecutedProperties&,
                         const EventCommandExecutedProperties&) = default;
};
QV_DECLARE_RECORD(EventCommandExecutedProperties);

struct EventPermissionRepliedProperties {
  std::string session_id;
  std::string request_id;
  EventPermissionRepliedPropertiesReply reply;
  friend bool operator==(const EventPermissionRepliedProperties&,
                         const EventPermissionRepliedProperties&) = default;
};
QV_DECLARE_RECORD(EventPermissionRepliedProperties);

struct EventQuestionRepliedProperties {
  std::string session_id;
  std::string request_id;
  std::vector<std::vector<std::string>> answers;  // per question, the labels chosen
  friend bool operator==(const EventQuestionRepliedProperties&,
                         const EventQuestionRepliedProperties&) = default;
};
QV_DECLARE_RECORD(EventQuestionRepliedProperties);

struct EventQuestionRejectedProperties {
  std::string session_id;
  std::string request_id;
  friend bool operator==(const EventQuestionRejectedProperties&,
                         const EventQuestionRejectedProperties&) = default;
};
QV_DECLARE_RECORD(EventQuestionRejectedProperties);

struct EventTodoUpdatedProperties {
  std::string session_id;
  std::vector<Todo> todos;
  friend bool operator==(const EventTodoUpdatedProperties&,
                         const EventTodoUpdatedProperties&) = default;
};
QV_DECLARE_RECORD(EventTodoUpdatedProperties);

struct EventMcpStatusChangedProperties {
  McpServerStatusMap status;
  friend bool operator==(const EventMcpStatusChangedProperties&,
                         const EventMcpStatusChangedProperties&) = default;
};
QV_DECLARE_RECORD(EventMcpStatusChangedProperties);

struct EventMcpToolsChangedProperties {
  std::string server;
  friend bool operator==(const EventMcpToolsChangedProperties&,
                         const EventMcpToolsChangedProperties&) = default;
};
QV_DECLARE_RECORD(EventMcpToolsChangedProperties);

struct EventSessionNotificationQueuedProperties {
  std::string session_id;
  std::string task_id;
  EventSessionNotificationQueuedPropertiesPriority priority;
  friend bool operator==(const EventSessionNotificationQueuedProperties&,
                         const EventSessionNotificationQueuedProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionNotificationQueuedProperties);

struct EventSessionNotificationDrainedProperties {
  std::string session_id;
  double count = 0;
  friend bool operator==(const EventSessionNotificationDrainedProperties&,
                         const EventSessionNotificationDrainedProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionNotificationDrainedProperties);

struct EventSessionPromptSuggestionProperties {
  std::string session_id;
  std::string suggestion;
  EventSessionPromptSuggestionPropertiesVariant variant;
  friend bool operator==(const EventSessionPromptSuggestionProperties&,
                         const EventSessionPromptSuggestionProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionPromptSuggestionProperties);

struct EventSessionToolSummaryProperties {
  std::string session_id;
  std::string summary;
  std::optional<std::string> message_id;
  friend bool operator==(const EventSessionToolSummaryProperties&,
                         const EventSessionToolSummaryProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionToolSummaryProperties);

struct EventSessionVerificationVerdictProperties {
  std::string session_id;
  EventSessionVerificationVerdictPropertiesVerdict verdict;
  std::optional<std::string> source;
  friend bool operator==(const EventSessionVerificationVerdictProperties&,
                         const EventSessionVerificationVerdictProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionVerificationVerdictProperties);

}  // namespace quelvarine
