/*
 * Changes the schedule list through the frame and hands the whole list to the saver after each
 * successful change; refused or empty operations save nothing.
 */
#include "app/src/views/schedules/schedules_feature.h"

#include "app/src/model/root_command.h"
#include "app/src/schedule/schedule_list.h"
#include "ui/src/app.h"

#include <fmt/format.h>

#include <cmath>

namespace app {

namespace {

// There may be no saver, and then the change lives in memory only.
void save(SchedulesState& s, const SchedulesFrame& f) {
  if (s.saver) s.saver->send(f.list);
}

}  // namespace

std::int64_t schedules_now(const WallClock& clock, const ui::App& app) {
  // Rounds down to whole seconds: 5999 milliseconds give 5. Negative times become 0.
  const double seconds = std::floor(now_unix_millis(clock, app.now()) / 1000);
  return seconds > 0 ? static_cast<std::int64_t>(seconds) : 0;
}

json::Value add_schedule(SchedulesState& s, SchedulesFrame& f, const std::string& when,
                         const std::string& prompt) {
  auto id =
      insert_schedule(f.list, when, prompt, f.active_project, schedules_now(f.clock, f.app), false);
  if (!id) {
    // The error is copied for the form first and moved into the answer second; swapped, the form
    // would get a moved-from string.
    s.error = id.error();
    return error_result(std::move(id.error()));
  }
  s.error.reset();
  save(s, f);
  json::Object answer;
  answer.set("ok", true);
  answer.set("id", std::move(*id));
  return json::Value(std::move(answer));
}

json::Value remove_schedule(SchedulesState& s, SchedulesFrame& f, const std::string& id) {
  const auto removed = std::erase_if(f.list, [&](const Schedule& e) { return e.id == id; });
  // An unknown id is an error and leaves the list unsaved.
  if (removed == 0) return error_result(fmt::format("no such schedule: {}", id));
  save(s, f);
  return ok_result();
}

std::vector<Schedule> take_due(SchedulesState& s, SchedulesFrame& f, std::int64_t now) {
  std::vector<Schedule> due = take_due_schedules(f.list, now, false);
  if (!due.empty()) save(s, f);
  return due;
}

}  // namespace app
