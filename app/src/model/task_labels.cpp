/*
 * Makes the short texts for tasks with plain string and number work, keeping no state. Titles that
 * do not fit the agent marker's form pass through with only their end trimmed.
 */
#include "app/src/model/task_labels.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace app {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim_end(std::string_view s) {
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string clean_subagent_title(std::string_view title) {
  title = trim_end(title);
  constexpr std::string_view kEnd = " subagent)";
  if (!title.ends_with(kEnd)) return std::string(title);
  const std::string_view head = title.substr(0, title.size() - kEnd.size());
  // The last marker counts: "Fix (@a) (@b subagent)" gives "Fix (@a)". A title with nothing before
  // the marker is kept, so the row does not end up blank.
  const auto marker = head.rfind(" (@");
  if (marker == std::string_view::npos) return std::string(title);
  const std::string_view brief = trim_end(head.substr(0, marker));
  std::size_t first = 0;
  while (first < brief.size() && blank(brief[first])) ++first;
  if (first == brief.size()) return std::string(title);
  return std::string(brief);
}

std::string elapsed_label(const TaskEntry& task, double now_ms) {
  const double end = task.end.value_or(now_ms);
  const double seconds = std::max(0.0, (end - task.start) / 1000);
  constexpr double kMax = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
  // Converting NaN or a too large double to an integer is undefined, so both are handled before
  // the cast. Fractions are dropped: 59,999 ms reads "59s", and 3,725,000 ms reads "1h 02m".
  const std::uint64_t s = std::isnan(seconds) ? 0
                          : seconds >= kMax   ? std::numeric_limits<std::uint64_t>::max()
                                              : static_cast<std::uint64_t>(seconds);
  if (s < 60) return fmt::format("{}s", s);
  if (s < 3600) return fmt::format("{}m {:02}s", s / 60, s % 60);
  return fmt::format("{}h {:02}m", s / 3600, (s % 3600) / 60);
}

}  // namespace app
