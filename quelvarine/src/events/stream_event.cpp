// build: optimised
// A stream event's constructors, moves, destructor and comparison, each over every event's record.
// Its copies are in stream_event_copy.cpp: in one file with these, or with the decoder, they took
// the compiler past 1.7 GB of memory.
#include "quelvarine/src/events/decode_event.h"

namespace quelvarine {

StreamEvent::StreamEvent() = default;
StreamEvent::StreamEvent(Event e, std::string d) : event(std::move(e)), directory(std::move(d)) {}
StreamEvent::StreamEvent(StreamEvent&& other) noexcept = default;
StreamEvent& StreamEvent::operator=(StreamEvent&& other) noexcept = default;
StreamEvent::~StreamEvent() = default;
bool operator==(const StreamEvent& a, const StreamEvent& b) = default;

}  // namespace quelvarine
