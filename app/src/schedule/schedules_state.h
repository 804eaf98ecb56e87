#pragma once
// What the root keeps for the scheduled prompts beside the model's list: the saver's channel,
// the clock their times are read from, and the last failed add's error.
#include "app/src/schedule/schedules_saver.h"
#include "ui/src/executor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// On a virtual clock (the headless backend) schedule time moves with it from the wall-clock
// time it started at, so a window under test reaches a schedule's minute without waiting.
struct ScheduleClock {
  bool follows_executor = false;
  std::int64_t start_seconds = 0;
  ui::Instant start{};
};

struct SchedulesState {
  std::optional<SchedulesSender> saver;
  ScheduleClock clock;
  std::optional<std::string> error;  // the last failed add, shown under the form
};

}  // namespace app
