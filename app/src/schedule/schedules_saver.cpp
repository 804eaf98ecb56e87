/*
 * Starts the saver whose callback writes each list it is handed to the schedules file.
 */
#include "app/src/schedule/schedules_saver.h"

#include "app/src/schedule/schedules_file.h"

#include <fmt/format.h>

#include <cstdio>

namespace app {

SchedulesSender spawn_schedules_saver(std::optional<std::filesystem::path> path) {
  // The callback holds its own copy of the path, because it runs after this function has returned.
  return spawn_latest_saver<std::vector<Schedule>>(
      "schedules_saver", [path](const std::vector<Schedule>& list) {
        if (!path) return;
        if (auto saved = save_schedules_file(list, *path); !saved)
          std::fputs(fmt::format("schedules: cannot save {}: {}\n", path->string(),
                                 saved.error().message())
                         .c_str(),
                     stderr);
      });
}

}  // namespace app
