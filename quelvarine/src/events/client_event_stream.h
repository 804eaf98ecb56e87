/*
 * Lets callers open a stream from an engine client: the client is reduced to an EventStreamTarget,
 * and both templates end in the opener that takes one.
 */
#pragma once
// Opening the event stream from the engine client: its base address, token and project folder.
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/events/event_stream.h"

namespace quelvarine {

inline EventStreamTarget event_stream_target(const EngineClient& client) {
  // Filled by position, so the order must match EventStreamTarget's fields; address and token are
  // both strings there.
  return EventStreamTarget{client.shared->base_url, client.shared->token, client.directory,
                           client.shared->engine_runs};
}

template <class Event, class Read>
EventStream<Event> open_event_stream(const EngineClient& client, std::string path,
                                     bool with_directory, EventStreamOptions options, Read decode,
                                     StreamTiming timing = system_stream_timing()) {
  // The target as first argument selects the overload in event_stream.h, not this one again.
  return open_event_stream<Event>(event_stream_target(client), std::move(path), with_directory,
                                  std::move(options), std::move(decode), std::move(timing));
}

template <class Event, class Read>
EventStream<Event> open_global_event_stream(const EngineClient& client, EventStreamOptions options,
                                            Read decode,
                                            StreamTiming timing = system_stream_timing()) {
  // With false, the client's directory still travels in the target but is not added to the request
  // URL.
  return open_event_stream<Event>(client, "/global/event", false, std::move(options),
                                  std::move(decode), std::move(timing));
}

}  // namespace quelvarine
