/*
 * Reads the system's time in milliseconds, or carries a stored start time on by the time the
 * executor's clock has run.
 */
#include "app/src/model/wall_clock.h"

#include <chrono>

namespace app {

double now_unix_millis() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0.0 : static_cast<double>(ms);
}

WallClock start_wall_clock(bool virtual_clock, ui::Instant now) {
  return {virtual_clock, now_unix_millis(), now};
}

double now_unix_millis(const WallClock& clock, ui::Instant now) {
  if (!clock.follows_executor) return now_unix_millis();
  // With a start of 1000 and 2.5 ms run since, this gives 1002.5: fractions are kept.
  return clock.start_ms + std::chrono::duration<double, std::milli>(now - clock.start).count();
}

}  // namespace app
