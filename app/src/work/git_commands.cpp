#include "app/src/work/git_commands.h"

#include "platform/src/env.h"
#include "platform/src/process.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace app {
namespace {

using Args = std::vector<std::string>;

bool valid_utf8(const std::string& s) { return platform::utf8_lossy(s) == s; }

std::optional<std::string> read_text_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::string> env_text(const char* name) {
  std::optional<std::string> value = platform::get_env(name);
  if (value && !valid_utf8(*value)) return std::nullopt;
  return value;
}

bool lacks_identity(const std::string& failure) {
  for (const char* sign :
       {"Please tell me who you are", "unable to auto-detect email address", "empty ident name"})
    if (failure.find(sign) != std::string::npos) return true;
  return false;
}

std::optional<std::string> commit_all(const std::filesystem::path& folder,
                                      const std::string& message) {
  if (auto added = run_git(folder, {"add", "-A"}, kGitActionLimit); !added) return added.error();
  auto committed = run_git(folder, {"commit", "-m", message}, kGitActionLimit);
  if (committed) return std::nullopt;
  if (!lacks_identity(committed.error())) return committed.error();
  const GitIdentity who =
      fallback_git_identity(env_text("USER"), env_text("USERNAME"), read_text_file("/etc/hostname"),
                            env_text("COMPUTERNAME"));
  auto retried =
      run_git(folder,
              {"-c", "user.name=" + who.name, "-c",
               fmt::format("user.email={}@{}", who.name, who.host), "commit", "-m", message},
              kGitActionLimit);
  if (retried) return std::nullopt;
  return retried.error();
}

// A branch without an upstream is pushed to "origin", which sets one.
bool has_origin(const std::filesystem::path& folder) {
  auto remotes = run_git(folder, {"remote"});
  if (!remotes) return false;
  std::string_view rest = *remotes;
  while (!rest.empty()) {
    const std::size_t feed = rest.find('\n');
    if (platform::trim_ascii_space(rest.substr(0, feed)) == "origin") return true;
    if (feed == std::string_view::npos) break;
    rest.remove_prefix(feed + 1);
  }
  return false;
}

std::optional<std::string> push_branch(const std::filesystem::path& folder) {
  if (run_git(folder, {"rev-parse", "--abbrev-ref", "--symbolic-full-name", "@{u}"})) {
    auto pushed = run_git(folder, {"push"}, kGitActionLimit);
    return pushed ? std::nullopt : std::optional(pushed.error());
  }
  auto head = run_git(folder, {"rev-parse", "--abbrev-ref", "HEAD"});
  if (!head) return head.error();
  const std::string branch = platform::trim_ascii_space(*head);
  if (branch == "HEAD") return "cannot push a detached HEAD: check out a branch first";
  if (!has_origin(folder)) return std::string(kNoRemoteToPush);
  auto pushed = run_git(folder, {"push", "-u", "origin", branch}, kGitActionLimit);
  return pushed ? std::nullopt : std::optional(pushed.error());
}

// The status, or none; a read that timed out also gives its text, so that it is reported.
std::optional<GitStatus> read_status(const std::filesystem::path& folder,
                                     std::optional<std::string>& timed_out) {
  auto note = [&](const std::expected<std::string, std::string>& r) {
    if (!r && r.error().ends_with(" timed out") && !timed_out) timed_out = r.error();
    return r;
  };
  auto branch = note(run_git(folder, {"rev-parse", "--abbrev-ref", "HEAD"}));
  if (!branch) branch = note(run_git(folder, {"symbolic-ref", "--short", "HEAD"}));
  if (!branch) return std::nullopt;
  auto changes = note(run_git(folder, {"status", "--porcelain"}));
  if (!changes) return std::nullopt;
  GitStatus status;
  status.branch = platform::trim_ascii_space(*branch);
  status.dirty = !platform::trim_ascii_space(*changes).empty();
  auto ahead = note(run_git(folder, {"rev-list", "--count", "@{u}..HEAD"}));
  status.has_remote = ahead.has_value();
  if (!ahead) {
    ahead = note(run_git(folder, {"rev-list", "--count", "HEAD", "--not", "--remotes"}));
    status.has_remote = has_origin(folder);
  }
  status.ahead = ahead ? parse_git_count(platform::trim_ascii_space(*ahead)) : 0;
  if (auto log = note(run_git(folder, {"log", "-1", "--format=%H%x00%s"}))) {
    std::string text = *log;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos && nul > 0)
      status.last_commit = GitCommit{text.substr(0, nul), text.substr(nul + 1)};
  }
  return status;
}

}  // namespace

std::expected<std::string, std::string> run_git(const std::filesystem::path& folder,
                                                const Args& args, std::chrono::milliseconds limit) {
  auto out = run_git_bytes(folder, args, limit);
  if (!out) return out;
  return platform::utf8_lossy(*out);
}

std::expected<std::string, std::string> run_git_bytes(const std::filesystem::path& folder,
                                                      const Args& args,
                                                      std::chrono::milliseconds limit) {
  auto env = platform::environment();
  platform::put_env_pair(env, "GIT_TERMINAL_PROMPT", "0");
  const std::string first = args.empty() ? std::string() : args.front();
  auto ran = platform::run_process(
      platform::ChildCommand{
          .program = "git", .args = args, .env = std::move(env), .cwd = folder, .own_group = true},
      limit);
  if (!ran) return std::unexpected(fmt::format("cannot run git: {}", ran.error().to_string()));
  if (ran->timed_out) return std::unexpected(fmt::format("git {} timed out", first));
  if (ran->status.success()) return std::move(ran->out);
  for (const std::string* stream : {&ran->err, &ran->out}) {
    std::string text = platform::trim_ascii_space(platform::utf8_lossy(*stream));
    if (!text.empty()) return std::unexpected(std::move(text));
  }
  return std::unexpected(fmt::format("git {} failed", first));
}

GitOutcome git_commit_and_push(const std::filesystem::path& folder, const GitAction& action) {
  GitOutcome outcome;
  if (const auto* commit = std::get_if<git_action::Commit>(&action))
    outcome.error = commit_all(folder, commit->message);
  if (std::holds_alternative<git_action::Push>(action)) outcome.error = push_branch(folder);
  std::optional<std::string> timed_out;
  outcome.status = read_status(folder, timed_out);
  if (!outcome.error) outcome.error = timed_out;
  return outcome;
}

GitIdentity fallback_git_identity(const std::optional<std::string>& user,
                                  const std::optional<std::string>& username,
                                  const std::optional<std::string>& hostname_file,
                                  const std::optional<std::string>& computername) {
  GitIdentity who;
  const std::optional<std::string>& chosen = user ? user : username;
  who.name = chosen && !platform::trim_ascii_space(*chosen).empty() ? *chosen : "user";
  const std::optional<std::string>& host = hostname_file ? hostname_file : computername;
  who.host = host ? platform::trim_ascii_space(*host) : std::string();
  if (who.host.empty()) who.host = "localhost";
  return who;
}

std::uint64_t parse_git_count(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

}  // namespace app
