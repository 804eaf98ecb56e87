#include "quelvarine/src/gen/api/file_diff.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(FileDiff, field<&FileDiff::file>("file"), field<&FileDiff::before>("before"),
          field<&FileDiff::after>("after"), field<&FileDiff::additions>("additions"),
          field<&FileDiff::deletions>("deletions"),
          field<&FileDiff::before_unknown>("beforeUnknown"));

int match_file_diff_field_name(std::string_view key) {
  return records::match_field(record_table(static_cast<const FileDiff*>(nullptr)), key);
}

}  // namespace quelvarine
