/*
 * Computes the wait before a reconnect from the attempt count and a random draw, saturating where
 * the multiplication would overflow.
 */
#include "quelvarine/src/events/backoff.h"

#include <algorithm>
#include <limits>

namespace quelvarine {

std::chrono::nanoseconds backoff_delay(std::chrono::nanoseconds initial,
                                       std::chrono::nanoseconds max, std::uint32_t attempt,
                                       double jitter) {
  using Rep = std::chrono::nanoseconds::rep;
  // Attempts 0 and 1 both give 1, attempt 5 gives 16, and from 17 on it stays 65536.
  const Rep factor = attempt <= 1 ? 1 : Rep{1} << std::min<std::uint32_t>(attempt - 1, 16);
  const Rep base = initial.count() > std::numeric_limits<Rep>::max() / factor
                       ? std::numeric_limits<Rep>::max()
                       : initial.count() * factor;
  const Rep capped = std::min(base, max.count());
  // Jitter comes after the cap, so a 30 s cap can still yield 37.5 s.
  const double seconds = static_cast<double>(capped) / 1e9 * (1.0 + jitter);
  const double nanos = seconds * 1e9;
  // As a double the limit rounds up to 2^63, so equality must saturate too.
  if (nanos >= static_cast<double>(std::numeric_limits<Rep>::max()))
    return std::chrono::nanoseconds::max();
  return std::chrono::nanoseconds(nanos <= 0 ? 0 : static_cast<Rep>(nanos));
}

double jitter_from_random(std::uint32_t r) {
  return (static_cast<double>(r) / 4294967295.0 - 0.5) * 0.5;
}

}  // namespace quelvarine
