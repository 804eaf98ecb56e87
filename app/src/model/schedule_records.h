#pragma once
// A scheduled prompt: when it runs, what it sends, in which project, and its last and next run.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Schedule {
  std::string id;
  std::string at;
  std::string prompt;
  std::string project;
  std::optional<std::int64_t> last_run;  // Unix seconds
  std::optional<std::int64_t> next_run;  // none: it never runs
  friend bool operator==(const Schedule&, const Schedule&) = default;
};

}  // namespace app
