#pragma once
// The texts the background tasks show: a subagent's title without its agent marker, and how long
// a task has run.
#include "app/src/model/task_records.h"

#include <string>
#include <string_view>

namespace app {

// "Brief (@explore subagent)" reads "Brief"; any other title only loses its trailing blanks.
std::string clean_subagent_title(std::string_view title);
// "42s", "5m 07s" or "2h 03m", from the start to the end (or `now_ms` while it runs).
std::string elapsed_label(const TaskEntry& task, double now_ms);

}  // namespace app
