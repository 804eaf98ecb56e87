#pragma once
// A file the session changed, and a git worktree the engine made.
#include <cstdint>
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

struct FileDiff {
  std::string file;
  std::string before;
  std::string after;
  std::uint64_t additions = 0;
  std::uint64_t deletions = 0;
  friend bool operator==(const FileDiff&, const FileDiff&) = default;
};
QV_DECLARE_RECORD(FileDiff);

struct Worktree {
  std::string name;
  std::string branch;
  std::string directory;
  friend bool operator==(const Worktree&, const Worktree&) = default;
};
QV_DECLARE_RECORD(Worktree);

}  // namespace quelvarine::blocking
