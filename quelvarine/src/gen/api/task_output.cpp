/*
 * Maps a slice of task output to JSON, with its text, position, total size and status side by
 * side.
 */
#include "quelvarine/src/gen/api/task_output.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(TaskOutput, field<&TaskOutput::text>("text"), field<&TaskOutput::offset>("offset"),
          field<&TaskOutput::end>("end"), field<&TaskOutput::size>("size"),
          field<&TaskOutput::status>("status"));

}  // namespace quelvarine
