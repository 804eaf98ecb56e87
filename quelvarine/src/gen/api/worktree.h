#pragma once
// A git worktree the engine made for a session.
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct Worktree {
  std::string name;
  std::string branch;
  std::string directory;
  friend bool operator==(const Worktree&, const Worktree&) = default;
};
QV_DECLARE_RECORD(Worktree);

}  // namespace quelvarine
