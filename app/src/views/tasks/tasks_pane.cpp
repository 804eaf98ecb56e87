/*
 * Draws the list of background tasks and the header bar that the subagent pane shares with it. A
 * frame is built from `shown`, which is only read here: running rows first, then a toggle with the
 * finished ones behind it, every row made by the same helper. Pressing a row or a button other
 * than that toggle changes nothing in the pane; it emits an event, and the drawing follows once
 * `shown` holds the new state. The pane itself keeps between frames whether finished tasks are
 * listed and an output scroll for each shell row opened so far.
 */
#include "app/src/views/tasks/tasks_pane.h"

#include "app/src/model/task_labels.h"
#include "app/src/model/text.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/stop_button.h"
#include "app/src/views/subagent/subagent_pane.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {

// The casts matter: std::isspace is undefined for negative values, which a plain char can hold for
// the bytes of non-ASCII text. Text made only of blanks comes back empty, and callers test for
// that to choose a fallback.
std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// The 28 px square of the header's back and close buttons.
ui::Div header_button(std::string id, Icon which, const ViewColors& c) {
  return icon_button(std::move(id),
                     {.hover = c.hover_overlay, .icon = which, .tint = c.muted_text});
}

ui::AnyElement chevron(bool open, const ViewColors& c) {
  return icon(open ? Icon::ChevronDown : Icon::ChevronRight, 12, c.faint_text);
}

// The listener of one of the pane's controls: it tells the window what the person did.
template <class V>
auto tells(typename V::Event event) {
  // The event is fixed when the control is drawn and copied at each emit, so the same listener can
  // fire repeatedly. Whatever the caller passes must convert to the view's own event type.
  return [event = std::move(event)](V&, const auto&, ui::Window&, ui::Context<V>& cx) {
    cx.emit(event);
  };
}

// The block is as tall as its text up to `max_height` and scrolls inside itself beyond that, so a
// long command or output does not push the rows below it far away.
ui::Div text_block(std::string id, std::string text, float max_height, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .max_h(ui::px(max_height))
      .overflow_y_scroll()
      .py(ui::px(10))
      .px(ui::px(16))
      .text_size(c.text_size(13))
      .whitespace_normal()
      .child(ui::text(std::move(text)));
}

// A live output is read from its end: text that arrives moves the block to its newest line,
// unless the person scrolled up to read something earlier.
ui::Div following_output(OutputScroll& scroll, std::string id, std::string text,
                         const ViewColors& c) {
  const ui::ScrollHandle& h = scroll.handle;
  // The vertical offset is 0 at the top and falls to minus the maximum at the end, with one pixel
  // of tolerance for fractions. With a maximum of 500, an offset of -499.5 counts as the end and
  // -450 does not; text that fits has a maximum of 0 and counts as at the end. It has to be read
  // before the new text goes into the block.
  const bool at_end = h.offset().y.f() <= 1.f - h.max_offset().height.f();
  // Only the length is compared, so a redraw with the same output leaves the scroll alone. A block
  // never drawn before has `shown` at 0 and starts at its end. The offset is far larger than any
  // real text, so the height of the new text need not be known yet.
  if (text.size() != scroll.shown && (scroll.shown == 0 || at_end))
    scroll.handle.set_offset(ui::Point{ui::px(0), ui::px(-1e9f)});
  // Stored even when the block did not move: text that came while the person was reading higher up
  // counts as seen, and scrolling back down later causes no jump.
  scroll.shown = text.size();
  return text_block(std::move(id), std::move(text), 360, c).track_scroll(scroll.handle);
}

// Builds a row for either kind of task and either list. `index` must be unique over both lists, as
// it forms the element and control ids; state that has to outlast a frame is keyed by the task's
// id instead.
ui::AnyElement task_row(TasksPane& pane, std::size_t index, const TaskRowShown& shown,
                        const ViewColors& c, ui::Context<TasksPane>& cx) {
  const TaskEntry& task = shown.task;
  const std::optional<ShellDetails>& details = shown.details;
  A11yRegistry& controls = *pane.controls;
  const bool shell = task.kind == TaskKind::Shell;
  const std::string title = task_row_title(task, details ? details->description : "");
  const bool stopped = pane.shown.stopped.contains(task.id);
  // A stop by the person wins over the reported error, so such a row keeps the muted colour. This
  // must agree with task_time_label and failed_task_count, or colour, label and count would
  // contradict each other.
  const bool failed = task.status == TaskStatus::Error && !stopped;
  const std::string time = task_time_label(task, pane.shown.now_ms, stopped);
  const bool expanded = shell && pane.shown.selected == task.id;
  const bool running = task.status == TaskStatus::Running;
  const std::string i = std::to_string(index);

  // The button sits inside the clickable row. Without stopping the propagation, a press on it
  // would also reach the row's own listener and open or close the row as well.
  auto stop = [id = task.id](TasksPane&, const auto&, ui::Window&, ui::Context<TasksPane>& x) {
    x.stop_propagation();
    x.emit(TasksPaneEvent{TaskStopPressed{id}});
  };

  ui::Div header =
      ui::div()
          .flex()
          .flex_row()
          .items_center()
          .gap(ui::px(8))
          .min_h(ui::px(48))
          .pl(ui::px(16))
          .pr(ui::px(8))
          .when(expanded, [&](ui::Div d) { return std::move(d).bg(c.selection); })
          .child(ui::div().flex_1().min_w_0().truncate().text_color(c.text).child(ui::text(title)))
          .child(shell ? chevron(expanded, c) : icon(Icon::ChevronRight, 14, c.faint_text))
          .child(ui::div()
                     .flex_none()
                     .text_size(c.text_size(13))
                     .text_color(failed ? c.error_text : c.muted_text)
                     .child(ui::text(time)))
          .when(running, [&](ui::Div d) {
            // Numbers from 710 up stay clear of 700 to 703, which the header, stop-all and
            // finished controls in this code use.
            return std::move(d).child(accessible_control(
                danger_stop_button("task-stop-" + i, 26, 13, c), controls, cx, c,
                {"task-stop-" + i, "Stop " + title, static_cast<std::uint32_t>(710 + index)},
                stop));
          });

  ui::Div row = ui::div()
                    .id("task-" + i)
                    .flex()
                    .flex_col()
                    .rounded(ui::px(10))
                    .overflow_hidden()
                    .bg(c.surface_subtle)
                    .text_size(c.text_size(14))
                    .cursor_pointer()
                    .on_click(cx.listener(tells<TasksPane>(TaskRowPressed{task.id, !shell})))
                    .child(std::move(header));
  row = accessible_region(std::move(row), controls, {"task-" + i, title, 0, "row"});
  // Subagent rows always end here, since `expanded` needs a shell; their press opens another pane
  // instead of a block below.
  if (!expanded) return row;

  const std::string command =
      trimmed(details && !details->command.empty() ? details->command : task.title);
  // Blank output is replaced by a placeholder, but real output is shown untrimmed, so its leading
  // spaces and line breaks survive. The placeholder goes through the scroll logic like any other
  // text.
  std::string output = shown.output;
  if (trimmed(output).empty()) output = running ? "No output yet" : "No output";
  // Indexing `output_scroll` creates the entry the first time a row opens. The key is the task's
  // id because a row's position changes when tasks start or end, and the scroll has to follow the
  // task.
  return std::move(row).child(
      ui::div()
          .flex()
          .flex_col()
          .border_t_1()
          .border_color(c.border)
          .font_family(pane.shown.mono_font)
          .text_color(c.text)
          .child(text_block("task-cmd-" + i, "$ " + command, 200, c))
          .child(ui::div().mx(ui::px(16)).h(ui::px(1)).bg(c.border))
          .child(following_output(pane.output_scroll[task.id], "task-out-" + i, output, c)));
}

}  // namespace

// The order of the tests is the rule: a running task shows its bare time even if a stop was
// already asked for, and the stop is tested before the error because a stopped task may also end
// with an error status.
std::string task_time_label(const TaskEntry& task, double now_ms, bool stopped) {
  std::string time = elapsed_label(task, now_ms);
  if (task.status == TaskStatus::Running) return time;
  if (stopped) return "stopped · " + time;
  if (task.status == TaskStatus::Error) return "failed · " + time;
  return time;
}

std::size_t failed_task_count(const std::vector<TaskEntry>& finished,
                              const std::set<std::string>& stopped) {
  return static_cast<std::size_t>(std::ranges::count_if(finished, [&](const TaskEntry& t) {
    return t.status == TaskStatus::Error && !stopped.contains(t.id);
  }));
}

std::string task_row_title(const TaskEntry& task, const std::string& description) {
  // A subagent ignores the description. A shell takes it as it stands when there is one and falls
  // back to its trimmed title, so "  npm test " without a description shows as "npm test".
  std::string title = task.kind == TaskKind::Subagent ? clean_subagent_title(trimmed(task.title))
                      : !description.empty()          ? description
                                                      : trimmed(task.title);
  // Tested after cleaning and trimming, since either can leave nothing of a title that was not
  // empty before.
  if (title.empty()) return task.kind == TaskKind::Subagent ? "Subagent" : "Shell";
  return title;
}

// The view type is a parameter only so that the buttons emit on the context of the view that draws
// them. Its event type must accept the back and close presses.
template <class V>
ui::AnyElement render_pane_header(A11yRegistry& controls, bool with_back, std::string title,
                                  std::vector<ui::AnyElement> extra, const ViewColors& c,
                                  ui::Context<V>& cx) {
  return ui::div()
      .flex()
      .flex_none()
      .flex_row()
      .items_center()
      .gap(ui::px(6))
      .h(ui::px(44))
      .px(ui::px(10))
      .border_b_1()
      .border_color(c.border.opacity(0.8f))
      .when(with_back,
            [&](ui::Div d) {
              return std::move(d).child(
                  accessible_control(header_button("subagent-back", Icon::ChevronLeft, c), controls,
                                     cx, c, {"subagent-back", "Back to background tasks", 700},
                                     tells<V>(TasksPaneBackPressed{})));
            })
      .child(ui::div()
                 .flex_1()
                 .min_w_0()
                 .truncate()
                 .text_size(c.text_size(14))
                 .font_weight(ui::FontWeight::Medium)
                 .text_color(c.text)
                 .child(ui::text(std::move(title))))
      .children(std::move(extra))
      .child(accessible_control(header_button("tasks-pane-close", Icon::Close, c), controls, cx, c,
                                {"tasks-pane-close", "Close", 701},
                                tells<V>(TasksPaneClosePressed{})));
}

// The template's body is in this source file, so other files can link only against the
// instantiations listed here. A further view that draws this header needs its own line, or the
// link fails.
template ui::AnyElement render_pane_header<TasksPane>(A11yRegistry&, bool, std::string,
                                                      std::vector<ui::AnyElement>,
                                                      const ViewColors&, ui::Context<TasksPane>&);
template ui::AnyElement render_pane_header<SubagentPane>(A11yRegistry&, bool, std::string,
                                                         std::vector<ui::AnyElement>,
                                                         const ViewColors&,
                                                         ui::Context<SubagentPane>&);

ui::AnyElement TasksPane::render(ui::Window& window, ui::Context<TasksPane>& cx) {
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  const std::vector<TaskRowShown>& running = shown.running;
  const std::vector<TaskRowShown>& finished = shown.finished;

  std::vector<ui::AnyElement> content;
  if (!running.empty()) {
    // The ids are taken from the rows being drawn, so the event names the tasks the person saw;
    // one that starts after this frame is not in the list.
    std::vector<std::string> ids;
    for (const TaskRowShown& r : running) ids.push_back(r.task.id);
    content.push_back(
        ui::div()
            .flex()
            .flex_row()
            .items_center()
            .justify_between()
            .child(ui::div()
                       .text_size(c.text_size(13.5f))
                       .text_color(c.muted_text)
                       .child(ui::text(fmt::format("Running {}", running.size()))))
            .child(accessible_control(ui::div()
                                          .id("tasks-stop-all")
                                          .py(ui::px(3))
                                          .px(ui::px(10))
                                          .rounded(ui::px(7))
                                          .text_size(c.text_size(13))
                                          .text_color(c.danger)
                                          .cursor_pointer()
                                          .hover([h = c.danger_soft](auto s) { return s.bg(h); })
                                          .child(ui::text("Stop all tasks")),
                                      *controls, cx, c, {"tasks-stop-all", "Stop all tasks", 702},
                                      tells<TasksPane>(TasksStopAllPressed{std::move(ids)}))));
    for (std::size_t i = 0; i < running.size(); ++i)
      content.push_back(task_row(*this, i, running[i], c, cx));
  }
  if (running.empty() && finished.empty())
    content.push_back(
        ui::div()
            .id("tasks-empty")
            .text_size(c.text_size(13))
            .text_color(c.muted_text)
            .child(ui::text("No background tasks. Shells the agent leaves running and its "
                            "subagents show here.")));
  if (!finished.empty()) {
    // The count works on plain entries, so the tasks are copied out of their rows first. It is
    // taken whether or not the list is open, because the toggle shows the failures while the rows
    // are hidden.
    std::vector<TaskEntry> ended;
    for (const TaskRowShown& r : finished) ended.push_back(r.task);
    const std::size_t failed = failed_task_count(ended, shown.stopped);
    const bool open = show_finished;
    // This is the pane's own state, so no event is emitted; the notify is what gets the pane drawn
    // again.
    auto toggle = [](TasksPane& p, const auto&, ui::Window&, ui::Context<TasksPane>& x) {
      p.show_finished = !p.show_finished;
      x.notify();
    };
    content.push_back(accessible_control(
        ui::div()
            .id("tasks-finished")
            .flex()
            .flex_row()
            .items_center()
            .gap(ui::px(6))
            .mt(ui::px(16))
            .text_size(c.text_size(13.5f))
            .text_color(c.muted_text)
            .cursor_pointer()
            .child(ui::text(fmt::format("Finished {}", finished.size())))
            .when(failed > 0,
                  [&](ui::Div d) {
                    return std::move(d).child(
                        ui::div()
                            .text_color(c.error_text)
                            .child(ui::text(fmt::format("· {} failed", failed))));
                  })
            .child(chevron(open, c)),
        *controls, cx, c, {"tasks-finished", "Show or hide finished tasks", 703}, toggle));
    // Finished rows run backwards to put the latest first, and their index continues after the
    // running rows. With 2 running and 3 finished, k = 0 gives index 2 and finished[2], and k = 2
    // gives index 4 and finished[0].
    if (open)
      for (std::size_t k = 0; k < finished.size(); ++k)
        content.push_back(
            task_row(*this, running.size() + k, finished[finished.size() - 1 - k], c, cx));
  }

  // The header is outside the scrolling body and so stays in place. The zero minimum height lets
  // the body shrink below its content; otherwise it would grow with the rows instead of scrolling.
  return ui::div()
      .flex()
      .flex_col()
      .size_full()
      .child(render_pane_header(*controls, false, "Background tasks", {}, c, cx))
      .child(ui::div()
                 .id("tasks-pane-body")
                 .flex_1()
                 .min_h(ui::px(0))
                 .overflow_y_scroll()
                 .child(ui::div()
                            .flex()
                            .flex_col()
                            .gap(ui::px(8))
                            .pt(ui::px(12))
                            .px(ui::px(16))
                            .pb(ui::px(16))
                            .children(std::move(content))));
}

}  // namespace app
