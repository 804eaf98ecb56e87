#include "app/src/model/time_labels.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace app {

namespace {

// The local calendar day of a time in ms since the Unix epoch, as a day count.
std::int64_t local_day(double ms) {
  const auto seconds = static_cast<std::time_t>(std::floor(ms / 1000));
  std::tm tm{};
  localtime_r(&seconds, &tm);
  const std::chrono::year_month_day day{std::chrono::year(tm.tm_year + 1900),
                                        std::chrono::month(static_cast<unsigned>(tm.tm_mon + 1)),
                                        std::chrono::day(static_cast<unsigned>(tm.tm_mday))};
  return std::chrono::sys_days(day).time_since_epoch().count();
}

// The first local midnight after a time in ms since the Unix epoch, in the same unit.
double next_local_midnight(double ms) {
  const auto seconds = static_cast<std::time_t>(std::floor(ms / 1000));
  std::tm tm{};
  localtime_r(&seconds, &tm);
  tm.tm_mday += 1;
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return static_cast<double>(std::mktime(&tm)) * 1000;
}

}  // namespace

std::string relative_time_label(double time, double now) {
  const double elapsed = std::max(now - time, 0.0) / 60000;
  const std::int64_t minutes = elapsed >= 9.2e18 ? std::numeric_limits<std::int64_t>::max()
                                                 : static_cast<std::int64_t>(std::floor(elapsed));
  if (minutes <= 0) return "Just now";
  if (minutes < 60) return fmt::format("{}m ago", minutes);
  const std::int64_t days = local_day(now) - local_day(time);
  if (days < 1) return fmt::format("{}h ago", minutes / 60);
  if (days == 1) return "Yesterday";
  return fmt::format("{}d ago", std::max<std::int64_t>(minutes / 1440, 1));
}

double relative_time_label_changes(double time, double now) {
  constexpr double kMinute = 60'000, kHour = 60 * kMinute, kDay = 24 * kHour;
  const double elapsed = std::max(now - time, 0.0);
  // The next whole number of `unit`s since the time.
  const auto next = [&](double unit) { return time + (std::floor(elapsed / unit) + 1) * unit; };
  if (elapsed < kHour) return next(kMinute);
  // In hours on the time's own local day, then by local days and whole days.
  const double midnight = next_local_midnight(now);
  return std::min(local_day(now) - local_day(time) < 1 ? next(kHour) : next(kDay), midnight);
}

std::string duration_label(std::uint64_t seconds) {
  if (seconds < 60) return fmt::format("{}s", seconds);
  if (seconds % 60 == 0) return fmt::format("{}m", seconds / 60);
  return fmt::format("{}m {}s", seconds / 60, seconds % 60);
}

}  // namespace app
