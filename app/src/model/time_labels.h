#pragma once
// Times and durations as rows show them: "Just now", "5m ago", "Yesterday"; "42s", "3m 5s".
#include <cstdint>
#include <string>

namespace app {

// Days are counted in the local calendar, so an evening session reads "Yesterday" only the next
// local day.
std::string relative_time_label(double time, double now);
std::string duration_label(std::uint64_t seconds);

}  // namespace app
