/*
 * Plain value records for the properties of agent events, compared member by member and tied to
 * their JSON keys in the matching .cpp. event.h wraps them in one struct per event name, and
 * several names may share a record.
 */
#pragma once
// What the engine reports of its agents: threads of sub-agents, the coordinator's dispatches,
// teams, their shared work items, and the messages agents send one another.
#include <optional>
#include <string>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/work_item.h"

namespace quelvarine {

// A sub-agent's thread started, finished, failed or was interrupted.
struct EventAgentThreadCreatedProperties {
  std::string id;
  // Empty differs from holding an empty string, also under operator==, so test has_value() before
  // reading it.
  std::optional<std::string> parent_id;
  std::string nickname;
  std::optional<std::string> role;
  // Has no initialiser here, so its starting value is whatever the open type's default constructor
  // gives. It may hold a string outside the known names, so a switch over the known values needs a
  // path for the rest.
  EventAgentThreadCreatedPropertiesStatus status;
  // Numbers are kept as double, even for counts, and start at 0 so that a default-constructed
  // record has no indeterminate members.
  double depth = 0;
  double created = 0;
  std::optional<double> completed;
  std::optional<std::string> error;
  friend bool operator==(const EventAgentThreadCreatedProperties&,
                         const EventAgentThreadCreatedProperties&) = default;
};
QV_DECLARE_RECORD(EventAgentThreadCreatedProperties);

struct EventAgentCoordinatorDispatchedProperties {
  std::string session_id;
  std::string task_id;
  // Can be empty, so a dispatch may be reported with no worker session to follow.
  std::optional<std::string> worker_session_id;
  std::optional<std::string> agent;
  std::string description;
  friend bool operator==(const EventAgentCoordinatorDispatchedProperties&,
                         const EventAgentCoordinatorDispatchedProperties&) = default;
};
QV_DECLARE_RECORD(EventAgentCoordinatorDispatchedProperties);

struct EventAgentCoordinatorDispatchUpdatedProperties {
  std::string session_id;
  std::string task_id;
  EventAgentCoordinatorDispatchUpdatedPropertiesStatus status;
  friend bool operator==(const EventAgentCoordinatorDispatchUpdatedProperties&,
                         const EventAgentCoordinatorDispatchUpdatedProperties&) = default;
};
QV_DECLARE_RECORD(EventAgentCoordinatorDispatchUpdatedProperties);

struct EventAgentLimitReachedProperties {
  double max_threads = 0;
  double active_threads = 0;
  friend bool operator==(const EventAgentLimitReachedProperties&,
                         const EventAgentLimitReachedProperties&) = default;
};
QV_DECLARE_RECORD(EventAgentLimitReachedProperties);

struct EventAgentTeamCreatedProperties {
  std::string name;
  // Equality compares the names in sequence: {"a", "b"} and {"b", "a"} are different teams to
  // operator==.
  std::vector<std::string> members;
  friend bool operator==(const EventAgentTeamCreatedProperties&,
                         const EventAgentTeamCreatedProperties&) = default;
};
QV_DECLARE_RECORD(EventAgentTeamCreatedProperties);

struct EventAgentTeamDeletedProperties {
  std::string name;
  friend bool operator==(const EventAgentTeamDeletedProperties&,
                         const EventAgentTeamDeletedProperties&) = default;
};
QV_DECLARE_RECORD(EventAgentTeamDeletedProperties);

struct EventAgentWorkitemUpdatedProperties {
  // Held by value, so copying the event copies the whole list of items.
  std::vector<Workitem> items;
  friend bool operator==(const EventAgentWorkitemUpdatedProperties&,
                         const EventAgentWorkitemUpdatedProperties&) = default;
};
QV_DECLARE_RECORD(EventAgentWorkitemUpdatedProperties);

// A message between agents; its own `type` says what kind of message it is.
struct EventSwarmMessageReceivedProperties {
  std::string id;
  std::string from;
  std::string to;
  std::string type;
  // Left as raw JSON because its shape is not fixed by this record. An empty optional is a
  // different state from one that holds a JSON null.
  std::optional<json::Value> payload;
  double time = 0;
  friend bool operator==(const EventSwarmMessageReceivedProperties&,
                         const EventSwarmMessageReceivedProperties&) = default;
};
QV_DECLARE_RECORD(EventSwarmMessageReceivedProperties);

}  // namespace quelvarine
