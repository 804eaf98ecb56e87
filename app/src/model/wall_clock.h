#pragma once
// The wall clock in the engine's unit: milliseconds since the Unix epoch.
#include "ui/src/executor.h"

namespace app {

double now_unix_millis();

// The wall clock the window reads its times from (the schedules', the labels that tell how long
// ago something was). Where the UI thread's executor keeps a virtual clock (the headless
// backend's), it is the system's time when the window started, moved on as far as that clock has
// moved, so that a window under test reaches a minute without waiting for it; elsewhere it is the
// system's.
struct WallClock {
  bool follows_executor = false;
  double start_ms = 0;
  ui::Instant start{};
};
// The clock of an executor whose clock is virtual or not, started at its `now`.
WallClock start_wall_clock(bool virtual_clock, ui::Instant now);
// The clock's time at the executor's `now`.
double now_unix_millis(const WallClock& clock, ui::Instant now);

}  // namespace app
