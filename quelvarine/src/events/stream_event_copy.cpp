// build: optimised
// A stream event's copies, apart from its other members (stream_event.cpp) for the compiler's
// memory.
#include "quelvarine/src/events/decode_event.h"

namespace quelvarine {

StreamEvent::StreamEvent(const StreamEvent& other) = default;
StreamEvent& StreamEvent::operator=(const StreamEvent& other) = default;

}  // namespace quelvarine
