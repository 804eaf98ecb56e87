#pragma once
// The background tasks pane: the running tasks with a button that stops them all, the finished
// ones behind a toggle, a shell row that opens to its command and output, and a subagent row
// that opens the subagent pane; and the header it shares with that pane. It is a view of its
// own: it keeps whether the finished tasks are listed and the output blocks' scrolls, registers
// its controls in the window's registry, draws what the window hands it of the model's tasks and
// the tasks' record, and tells the window what the person did through its events.
#include "app/src/model/task_details.h"
#include "app/src/model/task_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"
#include "ui/src/scroll.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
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

// What the person did in the pane, or in the subagent pane that takes its place.
// A row pressed: a shell row opens or closes, a subagent row opens the subagent pane.
struct TaskRowPressed {
  std::string task_id;
  bool subagent = false;
};
struct TaskStopPressed {
  std::string task_id;
};
struct TasksStopAllPressed {
  std::vector<std::string> task_ids;
};
// The header's back (to the list) and close buttons.
struct TasksPaneBackPressed {};
struct TasksPaneClosePressed {};
using TasksPaneEvent = std::variant<TaskRowPressed, TaskStopPressed, TasksStopAllPressed,
                                    TasksPaneBackPressed, TasksPaneClosePressed>;

// One row's task, a shell's details where the transcripts hold them, and the output the open
// shell row shows (empty on the others).
struct TaskRowShown {
  TaskEntry task;
  std::optional<ShellDetails> details;
  std::string output;
};

// What the pane draws of the model's tasks and the tasks' record.
struct TasksShown {
  std::vector<TaskRowShown> running;
  std::vector<TaskRowShown> finished;   // in the model's order; listed latest first
  std::optional<std::string> selected;  // the open shell row
  // The tasks the person stopped: their end is no failure, whatever the engine reports.
  std::set<std::string> stopped;
  double now_ms = 0;      // the time the rows' elapsed times are told against
  std::string mono_font;  // the open row's command and output
};

// An open shell row's output block: its scroll, and how much text it showed last frame.
struct OutputScroll {
  ui::ScrollHandle handle;
  std::size_t shown = 0;
};

struct TasksPane {
  using Event = TasksPaneEvent;

  // The window's registry, where the pane's controls are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  bool show_finished = false;
  std::map<std::string, OutputScroll> output_scroll;  // by task id
  TasksShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<TasksPane>& cx);
};

// The 44 px header of the pane and of the subagent pane: the back button when asked, the title,
// the extra controls and the close. Its buttons tell the view that draws it through its events.
template <class V>
ui::AnyElement render_pane_header(A11yRegistry& controls, bool with_back, std::string title,
                                  std::vector<ui::AnyElement> extra, const ViewColors& c,
                                  ui::Context<V>& cx);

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
