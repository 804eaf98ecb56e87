#pragma once
// One changed file of a session: its path, its text before and after, and the line counts.
#include <optional>
#include <string>
#include <string_view>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct FileDiff {
  std::string file;
  std::string before;
  std::string after;
  double additions = 0;
  double deletions = 0;
  // Absent is not false: the engine did not say whether the earlier text is known.
  std::optional<bool> before_unknown;
  friend bool operator==(const FileDiff&, const FileDiff&) = default;
};
QV_DECLARE_RECORD(FileDiff);

// The field a key of a FileDiff object names (0 to 5), or -1 for a key it ignores.
int match_file_diff_field_name(std::string_view key);

}  // namespace quelvarine
