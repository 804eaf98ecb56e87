#pragma once
// The stand-in's worktrees are real git worktrees when the project is a git repository: git runs
// as a child process with its arguments as separate strings, never through a shell.
#include <expected>
#include <filesystem>
#include <string>

namespace standin {

// Whether `folder` lies inside a git work tree (a bare repository or no git at all: false).
bool is_git_work_tree(const std::filesystem::path& folder);

// Whether the repository at `folder` already has a branch of that name.
bool has_git_branch(const std::filesystem::path& folder, const std::string& branch);

// Whether `folder` is a linked worktree of the repository at `project`, as the ".git" file git
// leaves in a worktree tells; a session there belongs to the project's sessions.
bool is_git_worktree_of(const std::filesystem::path& folder, const std::filesystem::path& project);

// `git worktree add` of a new branch at `worktree`, locked when asked (git then refuses to
// remove it); the error is git's own message.
std::expected<void, std::string> add_git_worktree(const std::filesystem::path& project,
                                                  const std::string& branch,
                                                  const std::filesystem::path& worktree,
                                                  bool locked = false);

}  // namespace standin
