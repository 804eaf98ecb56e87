#pragma once
// Turning the data of one server-sent event into a typed event and the project folder it
// concerns. Heartbeats are skipped; an event not understood comes out as Event::Unknown with its
// raw payload, so that no event body ever stops the stream.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/src/error.h"
#include "quelvarine/src/gen/api/event.h"

namespace quelvarine {

// Its constructors, assignments, destructor and comparison are defined in stream_event.cpp and
// stream_event_copy.cpp: made inline, every file that kept or passed one along compiled the copies
// and destructors of every event's record again, and a test of the stream took the compiler 1.7 GB.
struct StreamEvent {
  StreamEvent();
  StreamEvent(Event event, std::string directory);
  StreamEvent(const StreamEvent& other);
  StreamEvent(StreamEvent&& other) noexcept;
  StreamEvent& operator=(const StreamEvent& other);
  StreamEvent& operator=(StreamEvent&& other) noexcept;
  ~StreamEvent();

  Event event;
  std::string directory;  // empty when the envelope names no folder
  friend bool operator==(const StreamEvent&, const StreamEvent&);
};

// The event of one data text; none for a heartbeat; the reader's error for text that is not
// JSON or an envelope that is not a Wire. Fits EventDecoder<StreamEvent> as it is:
//   open_global_event_stream<StreamEvent>(client, options, decode_event)
std::expected<std::optional<StreamEvent>, json::Error> decode_event(std::string_view data);

// The same, read into an event kept from before (its folder's room serves again): true when
// `out` holds the data's event, false for a heartbeat. Nothing of the event it held before stays;
// on false or an error it holds anything. Fits EventReader<StreamEvent> as it is.
std::expected<bool, json::Error> decode_event_into(std::string_view data, StreamEvent& out);

}  // namespace quelvarine
