#pragma once
// The background tasks pane: the running tasks with a button that stops them all, the finished
// ones behind a toggle, a shell row that opens to its command and output, and a subagent row
// that opens the subagent pane; and the header it shares with that pane.
#include "app/src/model/task_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The 44 px header: the back button when asked, the title, the extra controls and the close.
ui::AnyElement render_pane_header(Root& root, bool with_back, std::string title,
                                  std::vector<ui::AnyElement> extra, const ViewColors& c,
                                  ui::Context<Root>& cx);
ui::AnyElement render_tasks_pane(Root& root, const ViewColors& c, ui::Window& window,
                                 ui::Context<Root>& cx);
ui::AnyElement render_task_row(Root& root, std::size_t index, const TaskEntry& task, double now_ms,
                               const ViewColors& c, ui::Context<Root>& cx);

// The tasks slot of the side pane: the subagent pane while a subagent is open, else the list.
ui::AnyElement render_tasks_slot(Root& root, const ViewColors& c, ui::Window& window,
                                 ui::Context<Root>& cx);

// The title a row shows: a shell's description, else its command, else "Shell"; a subagent's
// cleaned title, else "Subagent".
std::string task_row_title(const TaskEntry& task, const std::string& description);
// The time a row shows: the elapsed time, after "stopped · " for a task the person stopped and
// "failed · " for one that ended in an error.
std::string task_time_label(const TaskEntry& task, double now_ms, bool stopped);
// The finished tasks that failed: the person's stops are not counted.
std::size_t failed_task_count(const std::vector<TaskEntry>& finished,
                              const std::set<std::string>& stopped);

}  // namespace app
