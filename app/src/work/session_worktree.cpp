#include "app/src/work/session_worktree.h"

#include "app/src/work/git_commands.h"
#include "platform/src/env.h"
#include "platform/src/process.h"
#include "platform/src/utf8.h"

namespace app {

namespace {

// git never asks for credentials here, starts no fsmonitor program of the repository's, and the
// worktree path and branch come from the engine: "--" keeps one that begins with "-" from being
// read as an option.
platform::ChildCommand git(const std::vector<std::string>& args) {
  auto env = platform::environment();
  platform::put_env_pair(env, "GIT_TERMINAL_PROMPT", "0");
  std::vector<std::string> line = git_change_options();
  line.insert(line.end(), args.begin(), args.end());
  return platform::ChildCommand{.program = "git", .args = std::move(line), .env = std::move(env)};
}

}  // namespace

std::expected<void, std::string> remove_session_worktree(const WorktreeRemoval& removal) {
  auto removed = platform::run_process(
      git({"-C", removal.directory, "worktree", "remove", "--force", "--", removal.path}));
  if (!removed) return std::unexpected(removed.error().to_string());
  if (!removed->status.success())
    return std::unexpected(platform::trim_ascii_space(platform::utf8_lossy(removed->err)));
  // A branch with unmerged work is kept: "-d" refuses it, and that is not a failure here.
  if (!removal.branch.empty())
    (void)platform::run_process(
        git({"-C", removal.directory, "branch", "-d", "--", removal.branch}));
  return {};
}

}  // namespace app
