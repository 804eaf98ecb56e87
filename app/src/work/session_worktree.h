#pragma once
// Removes the git worktree a session ran in, and the branch made for it.
#include <expected>
#include <string>

namespace app {

struct WorktreeRemoval {
  std::string directory;  // the project folder: the repository that owns the worktree
  std::string path;       // the worktree's folder
  std::string branch;     // the branch made for it; empty when there is none to delete
};

// Blocks until git has finished. The error is git's own message, or why git could not start.
std::expected<void, std::string> remove_session_worktree(const WorktreeRemoval& removal);

}  // namespace app
