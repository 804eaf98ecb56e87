#pragma once
// The project's git status as the model holds it, what one git request does and what it gives
// back.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace app {

struct GitCommit {
  std::string sha;
  std::string message;
  friend bool operator==(const GitCommit&, const GitCommit&) = default;
};

struct GitStatus {
  std::string branch;
  bool dirty = false;
  std::uint64_t ahead = 0;
  std::optional<GitCommit> last_commit;
  // A push has somewhere to go: the branch's upstream, or the remote "origin" to set one on.
  bool has_remote = false;
  friend bool operator==(const GitStatus&, const GitStatus&) = default;
};

namespace git_action {
struct Status {};
struct Commit {
  std::string message;
};
struct Push {};
}  // namespace git_action
using GitAction = std::variant<git_action::Status, git_action::Commit, git_action::Push>;

struct GitOutcome {
  std::optional<std::string> error;  // why the commit or push failed
  std::optional<GitStatus> status;   // none outside a work tree or when it cannot be read
};

}  // namespace app
