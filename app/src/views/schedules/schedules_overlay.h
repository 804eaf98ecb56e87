#pragma once
// The scheduled tasks overlay: the list of schedules, each with its Remove button, the form of
// two fields with its hint and "Add", and the last failed add's error. It is a view of its own:
// it holds the form's fields and what is typed in them, tracks its own focus handle in the key
// context "Schedules" and registers its controls in the window's registry of reachable controls.
// The list and the error live with the window, which hands them over before each frame; what the
// person does there (Add with the two texts, a Remove, asking to be closed) it tells the window
// as an event.
#include "app/src/model/schedule_records.h"
#include "app/src/views/view_colors.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/div.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"
#include "ui/src/subscription.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class App;
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

// One of the form's fields; dropping it ends its subscription.
struct ScheduleFormField {
  FieldKind kind;  // ScheduleTime or SchedulePrompt
  ui::Entity<TextField> field;
  ui::Subscription events;
};

// What the overlay shows: the model's list and the last failed add's error.
struct SchedulesShown {
  std::vector<Schedule> schedules;
  std::optional<std::string> error;
};

// Escape (in a field too), the close button or a press on the backdrop.
struct SchedulesDismissed {};
// "Add", or Enter in either field: a schedule from the two fields' texts.
struct ScheduleAddPressed {
  std::string when;
  std::string prompt;
};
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
  // The form: its two fields while the overlay is open, else none, and what each holds.
  std::vector<ScheduleFormField> fields;
  std::string when_text;
  std::string prompt_text;
  SchedulesShown shown;

  // Makes the form's two fields, empty, in place of any it had.
  void make_form(ui::Window& window, ui::Context<SchedulesOverlay>& cx);
  // Lets the form's fields go, and what was typed in them.
  void drop_form();
  // Empties both fields, as after an add.
  void clear_form(ui::App& app);

  ui::AnyElement render(ui::Window& window, ui::Context<SchedulesOverlay>& cx);
};

// The `index`th row of the list: the schedule's title over its status line, and Remove.
ui::Div render_schedule_row(A11yRegistry& controls, std::size_t index, const Schedule& schedule,
                            const ViewColors& c, ui::Context<SchedulesOverlay>& cx);
// "Next: 2026-12-07 09:00 · repeats (0 9 * * 1-5)", "Ran: …" or "Not scheduled".
std::string schedule_status_line(const Schedule& schedule);

}  // namespace app
