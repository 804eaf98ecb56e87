#include "quelvarine/src/gen/api/file_diff.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(FileDiff, field<&FileDiff::file>("file"), field<&FileDiff::before>("before"),
          field<&FileDiff::after>("after"), field<&FileDiff::additions>("additions"),
          field<&FileDiff::deletions>("deletions"), field<&FileDiff::before_unknown>("beforeUnknown"));

}  // namespace quelvarine
