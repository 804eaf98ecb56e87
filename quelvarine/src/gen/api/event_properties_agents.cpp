/*
 * Binds the members of the agent event records to the JSON keys they travel under. The member
 * pointer is a template argument, so a renamed or removed member fails to compile, whereas a
 * mistyped key would still build; the strings here have to match the engine's spelling exactly, as
 * in parent_id and "parentID".
 */
#include "quelvarine/src/gen/api/event_properties_agents.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// One binding serves four events, agent.thread.created, completed, interrupted and error, so a key
// changed here changes them all.
QV_RECORD(EventAgentThreadCreatedProperties, field<&EventAgentThreadCreatedProperties::id>("id"),
          field<&EventAgentThreadCreatedProperties::parent_id>("parentID"),
          field<&EventAgentThreadCreatedProperties::nickname>("nickname"),
          field<&EventAgentThreadCreatedProperties::role>("role"),
          field<&EventAgentThreadCreatedProperties::status>("status"),
          field<&EventAgentThreadCreatedProperties::depth>("depth"),
          field<&EventAgentThreadCreatedProperties::created>("created"),
          field<&EventAgentThreadCreatedProperties::completed>("completed"),
          field<&EventAgentThreadCreatedProperties::error>("error"));

QV_RECORD(EventAgentCoordinatorDispatchedProperties,
          field<&EventAgentCoordinatorDispatchedProperties::session_id>("sessionID"),
          field<&EventAgentCoordinatorDispatchedProperties::task_id>("taskID"),
          field<&EventAgentCoordinatorDispatchedProperties::worker_session_id>("workerSessionID"),
          field<&EventAgentCoordinatorDispatchedProperties::agent>("agent"),
          field<&EventAgentCoordinatorDispatchedProperties::description>("description"));

// Only the two ids and the status are bound, so an update says nothing of the agent or description
// given at dispatch.
QV_RECORD(EventAgentCoordinatorDispatchUpdatedProperties,
          field<&EventAgentCoordinatorDispatchUpdatedProperties::session_id>("sessionID"),
          field<&EventAgentCoordinatorDispatchUpdatedProperties::task_id>("taskID"),
          field<&EventAgentCoordinatorDispatchUpdatedProperties::status>("status"));

QV_RECORD(EventAgentLimitReachedProperties,
          field<&EventAgentLimitReachedProperties::max_threads>("maxThreads"),
          field<&EventAgentLimitReachedProperties::active_threads>("activeThreads"));

QV_RECORD(EventAgentTeamCreatedProperties, field<&EventAgentTeamCreatedProperties::name>("name"),
          field<&EventAgentTeamCreatedProperties::members>("members"));

QV_RECORD(EventAgentTeamDeletedProperties, field<&EventAgentTeamDeletedProperties::name>("name"));

QV_RECORD(EventAgentWorkitemUpdatedProperties,
          field<&EventAgentWorkitemUpdatedProperties::items>("items"));

// Shared by swarm.message.received and swarm.mailbox.message. The "type" key here sits inside the
// properties and is separate from the outer "type" that selects the event.
QV_RECORD(EventSwarmMessageReceivedProperties,
          field<&EventSwarmMessageReceivedProperties::id>("id"),
          field<&EventSwarmMessageReceivedProperties::from>("from"),
          field<&EventSwarmMessageReceivedProperties::to>("to"),
          field<&EventSwarmMessageReceivedProperties::type>("type"),
          field<&EventSwarmMessageReceivedProperties::payload>("payload"),
          field<&EventSwarmMessageReceivedProperties::time>("time"));

}  // namespace quelvarine
