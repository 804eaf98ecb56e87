#pragma once
// The one writer of schedules.json after start-up. Every change of the list sends it a whole
// copy; a failed save is one line on standard error and the next change tries again.
#include "app/src/files/latest_saver.h"
#include "app/src/model/schedule_records.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace app {

using SchedulesSender = LatestSender<std::vector<Schedule>>;

// Without a path it takes the lists and writes nothing.
SchedulesSender spawn_schedules_saver(std::optional<std::filesystem::path> path);

}  // namespace app
