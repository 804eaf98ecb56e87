#pragma once
// The scheduled prompts' own work, apart from the window: a schedule added or removed and the
// list saved, the clock read, the due ones taken. Its handlers see the feature's own state and a
// narrow frame, never the root: the root's schedule_commands.cpp hands them both and starts the
// sessions of the due ones.
#include "app/src/model/schedule_records.h"
#include "app/src/model/wall_clock.h"
#include "app/src/schedule/schedules_state.h"
#include "json/src/value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class App;
}  // namespace ui

namespace app {

// What the handlers reach beyond the feature: the list the model (and the snapshot) shows, the
// project a new schedule belongs to, and the window's clock with the application whose executor
// a test may drive.
struct SchedulesFrame {
  std::vector<Schedule>& list;
  const std::string& active_project;
  const ui::App& app;
  const WallClock& clock;
};

// The schedules' current time in whole Unix seconds, on the window's clock; 0 before 1970.
std::int64_t schedules_now(const WallClock& clock, const ui::App& app);
// {"ok": true, "id": …}, or the reason the schedule was refused (also kept for the form).
json::Value add_schedule(SchedulesState& s, SchedulesFrame& f, const std::string& when,
                         const std::string& prompt);
json::Value remove_schedule(SchedulesState& s, SchedulesFrame& f, const std::string& id);
// The schedules due at `now`, taken off the list (a repeating one stays with its next run), the
// list saved when any were.
std::vector<Schedule> take_due(SchedulesState& s, SchedulesFrame& f, std::int64_t now);

}  // namespace app
