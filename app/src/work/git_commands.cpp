/*
 * Runs git as a child process to commit, push and read a folder's state, and returns its output or
 * a text saying why it failed. Reads and changes take different options: reads switch off hooks
 * and the filters set by the folder's own configuration, changes leave both on. GitFolder works
 * out the read options at its first read and keeps them, so related reads should share one object.
 * A commit or push runs first and the status is read afterwards, so the status shows the folder as
 * the action left it.
 */
#include "app/src/work/git_commands.h"

#include "platform/src/env.h"
#include "platform/src/process.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace app {
namespace {

using Args = std::vector<std::string>;

// The lossy conversion replaces malformed bytes, so a text it leaves unchanged was valid.
bool valid_utf8(const std::string& s) { return platform::utf8_lossy(s) == s; }

// None means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> read_text_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A value that is not valid UTF-8 counts as unset, which lets the identity's next source be used.
std::optional<std::string> env_text(const char* name) {
  std::optional<std::string> value = platform::get_env(name);
  if (value && !valid_utf8(*value)) return std::nullopt;
  return value;
}

// A failed GitResult carries only text, so a missing identity has to be told by git's own wording.
bool lacks_identity(const std::string& failure) {
  for (const char* sign :
       {"Please tell me who you are", "unable to auto-detect email address", "empty ident name"})
    if (failure.find(sign) != std::string::npos) return true;
  return false;
}

// git with `args` in `folder`, each a string of its own, never asking for credentials.
std::expected<platform::CompletedProcess, std::string> run_in(
    const std::filesystem::path& folder, const Args& args, std::chrono::milliseconds limit,
    std::optional<std::size_t> output_limit) {
  auto env = platform::environment();
  // With this set, git fails when it lacks credentials instead of waiting at a terminal prompt
  // until the time limit.
  platform::put_env_pair(env, "GIT_TERMINAL_PROMPT", "0");
  auto ran = platform::run_process(
      platform::ChildCommand{
          .program = "git", .args = args, .env = std::move(env), .cwd = folder, .own_group = true},
      limit, output_limit);
  if (!ran) return std::unexpected(fmt::format("cannot run git: {}", ran.error().to_string()));
  return std::move(*ran);
}

// Why a git that ended unsuccessfully failed, `first` naming its command.
std::string failure_text(const platform::CompletedProcess& ran, std::string_view first) {
  // These two come first because a git that was cut short may have left partial output, which
  // would read as the reason.
  if (ran.timed_out) return fmt::format("git {} timed out", first);
  if (ran.overflowed) return fmt::format("git {} wrote more than was asked for", first);
  // Standard error is preferred, but some refusals are only on standard output, such as "nothing
  // to commit" from git commit.
  for (const std::string* stream : {&ran.err, &ran.out}) {
    std::string text = platform::trim_ascii_space(platform::utf8_lossy(*stream));
    if (!text.empty()) return text;
  }
  return fmt::format("git {} failed", first);
}

GitResult run_with(const std::filesystem::path& folder, Args options, const Args& args,
                   std::chrono::milliseconds limit, std::optional<std::size_t> output_limit) {
  // Taken before the options are joined on, so that a failure reads "git status timed out" and
  // does not name an option.
  const std::string first = args.empty() ? std::string() : args.front();
  // git accepts options such as -c and --no-pager only ahead of the command's name, so `args` must
  // come last.
  options.insert(options.end(), args.begin(), args.end());
  auto ran = run_in(folder, options, limit, output_limit);
  if (!ran) return std::unexpected(std::move(ran.error()));
  if (ran->status.success() && !ran->timed_out && !ran->overflowed) return std::move(ran->out);
  return std::unexpected(failure_text(*ran, first));
}

// Scopes that hold the person's own configuration rather than the folder's.
bool persons_own(std::string_view scope) {
  return scope == "system" || scope == "global" || scope == "command";
}

// Gives none on success, else the error. Everything is staged first, new and deleted files
// included, and a failed add stops the commit.
std::optional<std::string> commit_all(GitFolder& git, const std::string& message) {
  if (auto added = git.change({"add", "-A"}); !added) return added.error();
  auto committed = git.change({"commit", "-m", message});
  if (committed) return std::nullopt;
  // Only a missing identity is worth a second try; any other failure is returned as it is.
  if (!lacks_identity(committed.error())) return committed.error();
  const GitIdentity who =
      fallback_git_identity(env_text("USER"), env_text("USERNAME"), read_text_file("/etc/hostname"),
                            env_text("COMPUTERNAME"));
  // The identity is passed with -c for this one command, so nothing is written to git's
  // configuration.
  auto retried =
      git.change({"-c", "user.name=" + who.name, "-c",
                  fmt::format("user.email={}@{}", who.name, who.host), "commit", "-m", message});
  if (retried) return std::nullopt;
  return retried.error();
}

// A branch without an upstream is pushed to "origin", which sets one.
bool has_origin(GitFolder& git) {
  auto remotes = git.read({"remote"});
  if (!remotes) return false;
  std::string_view rest = *remotes;
  while (!rest.empty()) {
    const std::size_t feed = rest.find('\n');
    // Whole lines are compared, so a remote called "origin2" does not count.
    if (platform::trim_ascii_space(rest.substr(0, feed)) == "origin") return true;
    if (feed == std::string_view::npos) break;
    rest.remove_prefix(feed + 1);
  }
  return false;
}

std::optional<std::string> push_branch(GitFolder& git) {
  // "@{u}" resolves only when the branch has an upstream, and then a plain push knows where to go.
  if (git.read({"rev-parse", "--abbrev-ref", "--symbolic-full-name", "@{u}"})) {
    auto pushed = git.change({"push"});
    return pushed ? std::nullopt : std::optional(pushed.error());
  }
  auto head = git.read({"rev-parse", "--abbrev-ref", "HEAD"});
  if (!head) return head.error();
  const std::string branch = platform::trim_ascii_space(*head);
  // For a detached HEAD, rev-parse prints the word "HEAD" in place of a branch name.
  if (branch == "HEAD") return "cannot push a detached HEAD: check out a branch first";
  if (!has_origin(git)) return std::string(kNoRemoteToPush);
  // The branch's name is the repository's to choose and may read as an option ("--exec=…"): git
  // is told HEAD, after "--", and takes the name, and the upstream it sets, from it itself.
  auto pushed = git.change({"push", "-u", "--", "origin", "HEAD"});
  return pushed ? std::nullopt : std::optional(pushed.error());
}

// The status, or none; a read that timed out also gives its text, so that it is reported.
std::optional<GitStatus> read_status(GitFolder& git, std::optional<std::string>& timed_out) {
  // Passes each result through and keeps the first timeout's text. It goes by the ending that
  // failure_text writes, so the two must change together.
  auto note = [&](GitResult r) {
    if (!r && r.error().ends_with(" timed out") && !timed_out) timed_out = r.error();
    return r;
  };
  auto branch = note(git.read({"rev-parse", "--abbrev-ref", "HEAD"}));
  // Before the first commit HEAD names a branch that has no commit: rev-parse fails there, while
  // symbolic-ref still gives the name.
  if (!branch) branch = note(git.read({"symbolic-ref", "--short", "HEAD"}));
  if (!branch) return std::nullopt;
  // A submodule's own work tree is left unread: git would run there with its configuration, and
  // a commit here cannot take what changed inside it.
  auto changes = note(git.read({"status", "--porcelain", "--ignore-submodules=dirty"}));
  if (!changes) return std::nullopt;
  GitStatus status;
  status.branch = platform::trim_ascii_space(*branch);
  status.dirty = !platform::trim_ascii_space(*changes).empty();
  // Counts the commits the upstream lacks, and fails when there is no upstream. The count then
  // becomes the commits found on no remote-tracking branch, and has_remote tells whether "origin"
  // exists.
  auto ahead = note(git.read({"rev-list", "--count", "@{u}..HEAD"}));
  status.has_remote = ahead.has_value();
  if (!ahead) {
    ahead = note(git.read({"rev-list", "--count", "HEAD", "--not", "--remotes"}));
    status.has_remote = has_origin(git);
  }
  status.ahead = ahead ? parse_git_count(platform::trim_ascii_space(*ahead)) : 0;
  // The format puts a NUL between hash and subject, which a subject cannot contain. In a
  // repository without commits the log fails and last_commit stays unset.
  if (auto log = note(git.read({"log", "-1", "--format=%H%x00%s"}))) {
    std::string text = *log;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos && nul > 0)
      status.last_commit = GitCommit{text.substr(0, nul), text.substr(nul + 1)};
  }
  return status;
}

}  // namespace

// Leaves hooks and filters on, so a commit runs the folder's hooks and stores filtered contents.
std::vector<std::string> git_change_options() { return {"-c", "core.fsmonitor=false"}; }

// Starts from fixed options, lists the filter commands that git's configuration sets, and adds
// overrides for each driver that is not from the person's own scopes. When the listing fails or a
// driver cannot be overridden it gives an error, and the read does not run.
std::expected<std::vector<std::string>, std::string> git_read_options(
    const std::filesystem::path& folder) {
  Args options = {"--no-pager", "--no-optional-locks",      "-c", "core.fsmonitor=false",
                  "-c",         "core.hooksPath=/dev/null", "-c", "log.showSignature=false"};
  Args listing = options;
  listing.insert(listing.end(), {"config", "-z", "--show-scope", "--name-only", "--get-regexp",
                                 R"(^filter\..*\.(clean|smudge|process)$)"});
  auto ran = run_in(folder, listing, kGitStatusLimit, std::nullopt);
  if (!ran) return std::unexpected(std::move(ran.error()));
  // git config ends with 1 when no key matches.
  if (ran->timed_out || (!ran->status.success() && ran->status.code != 1))
    return std::unexpected(failure_text(*ran, "config"));
  const std::vector<std::string_view> entries = git_nul_entries(ran->out);
  std::set<std::string, std::less<>> drivers;
  // The listing alternates scope and name, each ended by a NUL: "local", "filter.lfs.clean". The
  // bound i + 1 passes over a scope left without its name.
  for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
    if (persons_own(entries[i])) continue;
    // filter.<driver>.<key>, the driver's name free to hold dots.
    const std::string_view name = entries[i + 1];
    // The first and last dots enclose the driver: in "filter.a.b.clean" they stand at 6 and 10,
    // which gives the three characters "a.b".
    const std::size_t first = name.find('.'), last = name.rfind('.');
    if (first == std::string_view::npos || last <= first) continue;
    const std::string_view driver = name.substr(first + 1, last - first - 1);
    // git reads a -c up to its first "=": such a driver cannot be named there.
    if (driver.find_first_of("=\n") != std::string_view::npos)
      return std::unexpected(
          fmt::format("cannot run git without the filter \"{}\" of the folder's configuration",
                      platform::utf8_lossy(driver)));
    // The set keeps one entry for a driver that has several keys, such as both clean and smudge.
    drivers.emplace(driver);
  }
  // An empty command makes git pass contents through unfiltered. "required=false" has to go with
  // it, since git treats a required filter that does not run as an error.
  for (const std::string& driver : drivers)
    for (const char* key : {"clean=", "smudge=", "process=", "required=false"})
      options.insert(options.end(), {"-c", fmt::format("filter.{}.{}", driver, key)});
  return options;
}

// Gives text fit for display; contents that must stay byte for byte go through read_bytes.
GitResult GitFolder::read(const Args& args, std::chrono::milliseconds limit) {
  auto out = read_bytes(args, limit);
  if (!out) return out;
  return platform::utf8_lossy(*out);
}

GitResult GitFolder::read_bytes(const Args& args, std::chrono::milliseconds limit,
                                std::optional<std::size_t> output_limit) {
  // A failure is kept as well, so later reads on this object return the same error without listing
  // the configuration again.
  if (!read_options_) read_options_ = git_read_options(folder_);
  if (!*read_options_) return std::unexpected(read_options_->error());
  return run_with(folder_, **read_options_, args, limit, output_limit);
}

GitResult GitFolder::change(const Args& args, std::chrono::milliseconds limit) {
  return run_with(folder_, git_change_options(), args, limit, std::nullopt);
}

GitResult run_git(const std::filesystem::path& folder, const Args& args,
                  std::chrono::milliseconds limit) {
  // Each call makes a new GitFolder and so lists the configuration again before its read.
  return GitFolder(folder).read(args, limit);
}

// The entries are views into `out`, whose text must outlive them. A closing NUL adds no empty
// entry: "a", NUL, "b", NUL gives two. Text after the last NUL is an entry too.
std::vector<std::string_view> git_nul_entries(std::string_view out) {
  std::vector<std::string_view> entries;
  while (!out.empty()) {
    const std::size_t end = out.find('\0');
    entries.push_back(out.substr(0, end));
    if (end == std::string_view::npos) break;
    out.remove_prefix(end + 1);
  }
  return entries;
}

// An action that is neither a commit nor a push only reads the status. The status is read even
// after a failed action, and a timeout while reading it is reported only if the action itself gave
// no error.
GitOutcome git_commit_and_push(const std::filesystem::path& folder, const GitAction& action) {
  GitFolder git(folder);
  GitOutcome outcome;
  if (const auto* commit = std::get_if<git_action::Commit>(&action))
    outcome.error = commit_all(git, commit->message);
  if (std::holds_alternative<git_action::Push>(action)) outcome.error = push_branch(git);
  std::optional<std::string> timed_out;
  outcome.status = read_status(git, timed_out);
  if (!outcome.error) outcome.error = timed_out;
  return outcome;
}

GitIdentity fallback_git_identity(const std::optional<std::string>& user,
                                  const std::optional<std::string>& username,
                                  const std::optional<std::string>& hostname_file,
                                  const std::optional<std::string>& computername) {
  GitIdentity who;
  const std::optional<std::string>& chosen = user ? user : username;
  // The choice is made by presence, so a blank `user` gives "user" without a look at `username`.
  who.name = chosen && !platform::trim_ascii_space(*chosen).empty() ? *chosen : "user";
  const std::optional<std::string>& host = hostname_file ? hostname_file : computername;
  // Trimming drops the newline that ends a hostname file; a host that is then empty becomes
  // "localhost".
  who.host = host ? platform::trim_ascii_space(*host) : std::string();
  if (who.host.empty()) who.host = "localhost";
  return who;
}

// Gives 0 for whatever is not wholly a number in range: "+12" gives 12, while "+", "12a", "-3" and
// a value too large for 64 bits give 0.
std::uint64_t parse_git_count(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first character that is not a digit, so the end must
  // be compared too.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

}  // namespace app
