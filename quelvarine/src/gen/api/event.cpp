// build: optimised
#include "quelvarine/src/gen/api/event.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// The events' own records are defined in event_records.cpp.
#define QV_EVENT_TAG(W, name, P) variant<W>(name),
QV_TAGGED_UNION(Event, "type",
                QV_EVENT_ROWS(QV_EVENT_TAG) variant<EventServerReset>("server.reset"));
#undef QV_EVENT_TAG

std::string_view event_name(const Event& event) {
  const records::TaggedTable& table = tagged_table(static_cast<const Event*>(nullptr));
  for (const records::TaggedVariant& v : table.variants)
    if (v.index == event.index()) return v.tag;
  return {};
}

}  // namespace quelvarine
