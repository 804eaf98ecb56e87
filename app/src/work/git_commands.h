#pragma once
// The application's dealing with git: reading a working tree's state, committing every change
// and pushing the current branch, each as git processes run one after the other in the folder.
#include "app/src/model/git_records.h"

#include <chrono>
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
// "git {argument} failed"; "git {argument} timed out" past `limit`.
std::expected<std::string, std::string> run_git(const std::filesystem::path& folder,
                                                const std::vector<std::string>& args,
                                                std::chrono::milliseconds limit = kGitStatusLimit);
// The same with the output as git wrote it: file texts and NUL-separated lists, byte for byte.
std::expected<std::string, std::string> run_git_bytes(
    const std::filesystem::path& folder, const std::vector<std::string>& args,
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
