#pragma once
// The scheduled tasks overlay: the list of schedules, each with its Remove button, the form of
// two fields with its hint and "Add", and the last failed add's error. It is a view of its own:
// it tracks its own focus handle in the key context "Schedules" and registers its controls in the
// window's registry of reachable controls. The list lives in the model and the form with the
// window, which hears what is typed in the fields, so the window hands them over before each
// frame; what the person does there (Add, a Remove, asking to be closed) it tells the window as
// an event.
#include "app/src/model/schedule_records.h"
#include "app/src/views/view_colors.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/div.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

// One of the form's fields, kept alive by the window: the overlay only draws it.
struct ScheduleFieldShown {
  FieldKind kind;  // ScheduleTime or SchedulePrompt
  ui::WeakEntity<TextField> field;
};

// What the overlay shows: the model's list, the form's fields and the last failed add's error.
struct SchedulesShown {
  std::vector<Schedule> schedules;
  std::vector<ScheduleFieldShown> fields;
  std::optional<std::string> error;
};

// Escape, the close button or a press on the backdrop.
struct SchedulesDismissed {};
// "Add": a schedule from the two fields' texts.
struct ScheduleAddPressed {};
// A schedule's Remove button.
struct ScheduleRemovePressed {
  std::string schedule_id;
};
using SchedulesEvent = std::variant<SchedulesDismissed, ScheduleAddPressed, ScheduleRemovePressed>;

struct SchedulesOverlay {
  using Event = SchedulesEvent;

  // The window's registry, where the fields and buttons are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle: the keyboard moves here when the overlay opens with no field.
  ui::FocusHandle focus = ui::FocusHandle::create();
  SchedulesShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<SchedulesOverlay>& cx);
};

// The `index`th row of the list: the schedule's title over its status line, and Remove.
ui::Div render_schedule_row(A11yRegistry& controls, std::size_t index, const Schedule& schedule,
                            const ViewColors& c, ui::Context<SchedulesOverlay>& cx);
// "Next: 2026-12-07 09:00 · repeats (0 9 * * 1-5)", "Ran: …" or "Not scheduled".
std::string schedule_status_line(const Schedule& schedule);

}  // namespace app
