#pragma once
// Times and durations as rows show them: "Just now", "5m ago", "Yesterday"; "42s", "3m 5s".
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// Days are counted in the local calendar, so an evening session reads "Yesterday" only the next
// local day.
std::string relative_time_label(double time, double now);
// The first moment after `now` at which the label of `time` may read otherwise: the next whole
// minute since it while it reads in minutes; then the next local midnight, or sooner the next
// whole hour since it on its own local day, the next whole day since it after.
double relative_time_label_changes(double time, double now);

// The labels of that kind a frame shows, as far as the window's ticker needs them: the first
// moment one of them may read otherwise.
struct ShownTimeLabels {
  std::optional<double> next_change;
  void note(double change) { next_change = std::min(next_change.value_or(change), change); }
};
std::string duration_label(std::uint64_t seconds);

}  // namespace app
