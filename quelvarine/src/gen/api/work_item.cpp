/*
 * Maps a work item to its JSON keys and finds a key's field number in that table.
 */
#include "quelvarine/src/gen/api/work_item.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// "blocked_by" keeps its underscore beside "activeForm"; both spellings are the wire format.
QV_RECORD(Workitem, field<&Workitem::id>("id"), field<&Workitem::subject>("subject"),
          field<&Workitem::description>("description"), field<&Workitem::active_form>("activeForm"),
          field<&Workitem::status>("status"), field<&Workitem::owner>("owner"),
          field<&Workitem::blocks>("blocks"), field<&Workitem::blocked_by>("blocked_by"),
          field<&Workitem::metadata>("metadata"), field<&Workitem::created>("created"),
          field<&Workitem::updated>("updated"));

int match_workitem_field_name(std::string_view key) {
  // The typed null pointer only selects the Workitem table.
  return records::match_field(record_table(static_cast<const Workitem*>(nullptr)), key);
}

}  // namespace quelvarine
