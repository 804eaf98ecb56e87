#pragma once
// Changes of the schedule list: adding one from the person's two texts, and moving the due ones
// on to their next run. The list belongs to the UI thread; callers send the saver a copy.
#include "app/src/model/schedule_records.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Appends the schedule and answers its new id, or the sentence saying what is wrong.
std::expected<std::string, std::string> insert_schedule(std::vector<Schedule>& list,
                                                        std::string_view at_text,
                                                        std::string_view prompt_text,
                                                        std::string project, std::int64_t now,
                                                        bool utc);

// Copies of the schedules due at `now`, in list order, after their run times moved on in place:
// a cron line to its next minute from now (so missed runs run once), a one-off to none.
std::vector<Schedule> take_due_schedules(std::vector<Schedule>& list, std::int64_t now, bool utc);

}  // namespace app
