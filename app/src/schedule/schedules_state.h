#pragma once
// What the root keeps for the scheduled prompts beside the model's list: the saver's channel
// and the last failed add's error.
#include "app/src/schedule/schedules_saver.h"

#include <optional>
#include <string>

namespace app {

struct SchedulesState {
  std::optional<SchedulesSender> saver;
  std::optional<std::string> error;  // the last failed add, shown under the form
};

}  // namespace app
