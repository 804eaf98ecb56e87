#include "quelvarine/src/blocking/records/todo.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {

QV_RECORD(Todo, field<&Todo::id>("id", Presence::Defaulted), field<&Todo::content>("content"),
          field<&Todo::status>("status"), field<&Todo::priority>("priority", Presence::Defaulted));

}  // namespace quelvarine::blocking
