#pragma once
// The scheduled tasks overlay's body inside the shared frame: the list of schedules, the form
// of two fields with its hint and "Add", and the last failed add's error.
#include "app/src/model/schedule_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <cstdint>
#include <string>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement schedules_items(Root& root, const ViewColors& c, ui::Context<Root>& cx);
ui::Div render_schedule_row(Root& root, std::size_t index, const Schedule& schedule,
                            const ViewColors& c, ui::Context<Root>& cx);
// "Next: 2026-12-07 09:00 · repeats (0 9 * * 1-5)", "Ran: …" or "Not scheduled".
std::string schedule_status_line(const Schedule& schedule);

}  // namespace app
