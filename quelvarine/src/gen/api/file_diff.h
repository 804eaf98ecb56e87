#pragma once
// One changed file of a session.
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct FileDiff {
  std::string file;
  std::string before;
  std::string after;
  double additions = 0;
  double deletions = 0;
  std::optional<bool> before_unknown;
  friend bool operator==(const FileDiff&, const FileDiff&) = default;
};
QV_DECLARE_RECORD(FileDiff);

}  // namespace quelvarine
