#pragma once
// What one git request does and what it gives back.
#include "app/src/model/neighbour_records.h"

#include <optional>
#include <string>
#include <variant>

namespace app {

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
