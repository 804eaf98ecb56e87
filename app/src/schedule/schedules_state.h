#pragma once
// What the root keeps for the scheduled prompts beside the model's list: the saver's channel,
// the clock their times are read from, and the overlay's form.
#include "app/src/schedule/schedules_saver.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/entity.h"
#include "ui/src/executor.h"
#include "ui/src/subscription.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScheduleFormField {
  FieldKind kind;  // ScheduleTime or SchedulePrompt
  ui::Entity<TextField> field;
  ui::Subscription events;
};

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
  std::vector<ScheduleFormField> fields;  // two while the overlay is open, else none
  std::string when_text;
  std::string prompt_text;
  std::optional<std::string> error;  // the last failed add, shown under the form
};

}  // namespace app
