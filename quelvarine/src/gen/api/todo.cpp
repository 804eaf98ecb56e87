#include "quelvarine/src/gen/api/todo.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// The keys mix two styles, "activeForm" and "blocked_by", and both must stay as spelled.
QV_RECORD(Todo, field<&Todo::content>("content"), field<&Todo::active_form>("activeForm"),
          field<&Todo::status>("status"), field<&Todo::priority>("priority"),
          field<&Todo::id>("id"), field<&Todo::blocks>("blocks"),
          field<&Todo::blocked_by>("blocked_by"));

int match_todo_field_name(std::string_view key) {
  return records::match_field(record_table(static_cast<const Todo*>(nullptr)), key);
}

}  // namespace quelvarine
