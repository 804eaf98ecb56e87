#pragma once
// The application's dealing with git: reading a working tree's state, committing every change
// and pushing the current branch, each as git processes run one after the other in the folder.
#include "app/src/model/git_records.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A status read that takes longer, or a commit or push, is ended with what it started.
inline constexpr std::chrono::seconds kGitStatusLimit{30};
inline constexpr std::chrono::seconds kGitActionLimit{300};

// git's whole standard output, or why it failed: "cannot run git: {error}", git's own words, or
// "git {argument} failed"; "git {argument} timed out" past the limit.
using GitResult = std::expected<std::string, std::string>;

// The options before git's command for a change the person asked for (a commit, a push, a
// worktree removed): their hooks and filters run as in their terminal, but no fsmonitor program
// the folder's configuration names.
std::vector<std::string> git_change_options();
// The options before the command of a git that only reads, as careful tools run git in folders
// they did not make: no pager, no optional lock (a status writes no index, and so runs no hook
// on it), no fsmonitor, hook or signature program, and every filter driver that the folder's own
// configuration names turned off (the person's own, from their global or system configuration,
// stay). Fails when the configuration cannot be read, or names a driver git cannot be told to
// leave out.
std::expected<std::vector<std::string>, std::string> git_read_options(
    const std::filesystem::path& folder);

// git run in one folder. A read's options are made at its first read and serve its later ones,
// so that the reads of one request look at the configuration once.
class GitFolder {
 public:
  explicit GitFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // git in another folder of the same work tree (its top): the read options made here serve
  // there too, the configuration being the same.
  GitFolder in_same_tree(std::filesystem::path folder) const {
    GitFolder there(std::move(folder));
    there.read_options_ = read_options_;
    return there;
  }

  // A command that only reads the repository; its output with invalid UTF-8 replaced.
  GitResult read(const std::vector<std::string>& args,
                 std::chrono::milliseconds limit = kGitStatusLimit);
  // The same with the output as git wrote it: file texts and NUL-separated lists, byte for byte.
  // Past `output_limit` bytes git is ended and the read fails.
  GitResult read_bytes(const std::vector<std::string>& args,
                       std::chrono::milliseconds limit = kGitStatusLimit,
                       std::optional<std::size_t> output_limit = std::nullopt);
  // A command that changes the repository as the person asked.
  GitResult change(const std::vector<std::string>& args,
                   std::chrono::milliseconds limit = kGitActionLimit);

 private:
  std::filesystem::path folder_;
  std::optional<std::expected<std::vector<std::string>, std::string>> read_options_;
};

// The entries of a list git wrote with -z.
std::vector<std::string_view> git_nul_entries(std::string_view out);

// One read in `folder`: GitFolder(folder).read(args, limit).
GitResult run_git(const std::filesystem::path& folder, const std::vector<std::string>& args,
                  std::chrono::milliseconds limit = kGitStatusLimit);

// Why a push was not tried: the branch has no upstream and there is no remote "origin".
inline constexpr std::string_view kNoRemoteToPush =
    "This repository has no remote to push to. Add one with git remote add origin <address>.";

// Runs the action, then reads the status whatever the action's result. Blocking.
GitOutcome git_commit_and_push(const std::filesystem::path& folder, const GitAction& action);

// The name and host of the identity a commit is retried with when git has none, from `USER`,
// `USERNAME`, the text of /etc/hostname and `COMPUTERNAME` (each none when unset or unreadable).
struct GitIdentity {
  std::string name;
  std::string host;
};
GitIdentity fallback_git_identity(const std::optional<std::string>& user,
                                  const std::optional<std::string>& username,
                                  const std::optional<std::string>& hostname_file,
                                  const std::optional<std::string>& computername);

// "3\n" gives 3 and "+5" 5; anything else that is no unsigned decimal gives 0.
std::uint64_t parse_git_count(std::string_view text);

}  // namespace app
