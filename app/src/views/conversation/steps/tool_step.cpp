/*
 * Draws the body of an unfolded tool step. choose_step_body picks a body from the call's kind, its
 * failure and its pictures, and render_tool_step hands the call to the matching builder; an empty
 * optional means there is nothing to draw. Live output keeps its fold in the view's Steps map
 * under "live-" plus the step's key, which shell_body reads and the pill in running_row toggles.
 * Links and buttons act by sending a command through run_root_command.
 */
#include "app/src/views/conversation/steps/tool_step.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/media/file_kinds.h"
#include "app/src/model/file_edits.h"
#include "app/src/model/output_text.h"
#include "app/src/model/step_lookups.h"
#include "app/src/model/time_labels.h"
#include "app/src/model/wall_clock.h"
#include "app/src/views/accessible.h"
#include "app/src/views/conversation/panel_markdown.h"
#include "app/src/views/conversation/steps/browser_action_rows.h"
#include "app/src/views/conversation/steps/cached_picture.h"
#include "app/src/views/conversation/steps/code_view.h"
#include "app/src/views/conversation/steps/fold_state.h"
#include "app/src/views/conversation/steps/output_block.h"
#include "app/src/views/conversation/steps/picture_fit.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "app/src/views/media/lightbox.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace app {

namespace {

// A pending call counts as running too, so it gets the running row and labels before it has
// started.
bool running_status(const ToolCall& call) {
  return call.status == "running" || call.status == "pending";
}

// The time a call has run, from the wall clock: a row kept across frames is made again once the
// label would read otherwise.
std::string kept_running_label(std::optional<double> started) {
  return ui::read_while_kept([started] { return running_label(started, now_unix_millis()); });
}

// A missing member and one of another type both give nullopt. The view points into the JSON value,
// so it is valid only as long as `object` is.
std::optional<std::string_view> string_member(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  if (!v || !v->is_string()) return std::nullopt;
  return std::string_view(v->as_string());
}

struct Values {
  std::string path;
  std::string language;
};

// Without a path in the input both the path and the language lookup work on an empty string;
// callers still get a usable Values.
Values values_of(const StepFrame& f, const ToolCall& call) {
  Values v;
  v.path = tool_input_path(call, f.base).value_or("");
  v.language = std::string(code_language(v.path));
  return v;
}

// The prefix gives error and normal output of one step different element ids.
std::optional<ui::AnyElement> output_or_none(const StepFrame& f, const std::string& key,
                                             std::string_view text, bool error) {
  return render_output_block(f, (error ? "err-" : "out-") + key, text, error);
}

ui::AnyElement column(std::vector<ui::AnyElement> children, float gap) {
  return ui::div().flex().flex_col().gap(ui::px(gap)).children(std::move(children));
}

// When no code lines could be made from the call, its plain output is shown instead, so a diff or
// a read that can't be parsed still shows what the tool said.
std::optional<ui::AnyElement> code_or_output(const StepFrame& f, const std::string& key,
                                             const ToolCall& call, std::vector<CodeLine> lines) {
  if (lines.empty()) return output_or_none(f, key, call.output, false);
  const Values v = values_of(f, call);
  return render_code_view(f, key, v.path, lines, v.language);
}

// Missing, non-string and blank content all become an empty view, and the code view is drawn
// regardless, under the file's path.
ui::AnyElement written_body(const StepFrame& f, const std::string& key, const ToolCall& call) {
  std::string_view content;
  if (const auto given = string_member(call.input_value(), "content");
      given && is_non_blank(*given))
    content = *given;
  const Values v = values_of(f, call);
  return render_code_view(f, key, v.path, written_code_lines(content), v.language);
}

ui::AnyElement subagent_card(const StepFrame& f, const std::string& key, const ToolCall& call) {
  std::string_view description = call.title;
  if (const auto d = string_member(call.input_value(), "description"); d && is_non_blank(*d))
    description = *d;
  // Only a non-empty session id makes the description a working control; without one there is no
  // session to open, so no handler is attached.
  std::optional<std::string> session;
  if (const auto s = string_member(call.metadata_value(), "sessionId"); s && !s->empty())
    session = std::string(*s);
  ui::Div link =
      ui::div()
          .id("subagent-link-" + key)
          .min_w_0()
          .truncate()
          .text_color(f.c.text)
          .underline()
          .cursor_pointer()
          .child(ui::text(std::string(description)))
          .when_some(session, [&](ui::Div d, const std::string& id) {
            return accessible_control(
                std::move(d), f.root, f.cx, f.c,
                {"subagent-link-" + key, std::string(description), 400},
                [session = id](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
                  // Keeps a click on the link from also reaching handlers of the elements around
                  // the card.
                  cx.stop_propagation();
                  run_root_command(r, command::ShowSessionInTasksPane{session}, window, cx);
                });
          });
  return ui::div()
      .flex()
      .flex_row()
      .items_center()
      .gap(ui::px(8))
      .py(ui::px(10))
      .px(ui::px(16))
      .rounded(ui::px(10))
      .border_1()
      .border_color(f.c.border_subtle)
      .text_size(f.em(14))
      .child(ui::div()
                 .flex_none()
                 .text_color(f.c.muted_text)
                 .child(ui::text(std::string(subagent_label(call)))))
      .child(std::move(link));
}

// Works with two texts: `given`, the command as it was passed, goes to the copy button, while
// `shown`, with trailing space cut and tabs expanded, is what gets drawn. Keep them apart, or a
// copied command would carry display changes.
ui::AnyElement command_box(const StepFrame& f, const std::string& key, const ToolCall& call) {
  const std::string_view given = shell_command_text(call);
  std::string shown(given);
  while (!shown.empty() && std::isspace(static_cast<unsigned char>(shown.back()))) shown.pop_back();
  shown = expand_tabs(shown);
  std::vector<ColouredSpan<ui::Rgba>> spans;
  // Must run on the final `shown`: the spans are offsets into that string, and trimming or
  // expanding tabs afterwards would shift the colours.
  for (const ShellSpan& s : highlight_shell_command(shown)) {
    const ui::Rgba colour = [&] {
      switch (s.kind) {
        case ShellTokenKind::Command: return f.c.syntax_function;
        case ShellTokenKind::Word: return f.c.syntax_string;
        case ShellTokenKind::Number: return f.c.syntax_number;
        case ShellTokenKind::Variable: return f.c.syntax_keyword;
        case ShellTokenKind::Operator: return f.c.text;
        case ShellTokenKind::Comment: return f.c.syntax_comment;
      }
      return f.c.text;
    }();
    spans.push_back({s.start, s.end, colour});
  }
  const std::string group = "cmd-" + key;
  ui::Div inner =
      ui::div()
          .relative()
          .pt(ui::px(9))
          .pb(ui::px(9))
          .pl(ui::px(30))
          .pr(ui::px(40))
          .child(ui::div()
                     .absolute()
                     .top(ui::px(9))
                     .left(ui::px(13))
                     .text_color(f.c.faint_text)
                     .child(ui::text("$")))
          .child(coloured_text(group + "-text", shown,
                               coloured_runs(std::string_view(shown), spans, f.c.text), f));
  // The copy button sits beside the scroll box, not in it, so it stays in the corner while a long
  // command scrolls. It is revealed by hovering the group or when it holds the keyboard focus, so
  // it can be reached without a mouse.
  return ui::div()
      .group(group)
      .relative()
      .font_family(std::string(f.theme.mono_font))
      .text_size(f.em(13))
      .line_height(ui::px(20))
      .rounded(ui::px(8))
      .border_1()
      .border_color(f.c.border_subtle)
      .child(bounded_scroll_box(f, "cmd-scroll-" + key, 220, std::move(inner)))
      .child(ui::div().absolute().top(ui::px(5)).right(ui::px(6)).child(
          hover_reveal(group, copy_button("copy-cmd-" + key, std::string(given), f),
                       keyboard_focus(f.root) == "copy-cmd-" + key)));
}

// Moves the command that runs in the foreground to the background, where the engine can.
ui::AnyElement background_button(const StepFrame& f, const std::string& key,
                                 const TaskEntry& task) {
  // Support that isn't known yet counts as none, so the button starts greyed out with its tooltip
  // until the model says otherwise.
  const bool can = f.root.model.background_support.value_or(false);
  return ui::div()
      .id("background-" + key)
      .py(ui::px(2))
      .px(ui::px(6))
      .rounded(ui::px(6))
      .text_color(can ? f.c.text : f.c.faint_text)
      .child(ui::text("Run in background"))
      .when(can,
            [&](ui::Div d) {
              return std::move(d).cursor_pointer().hover(
                  [&](auto s) { return std::move(s).bg(f.c.hover_overlay); });
            })
      .when(!can,
            [](ui::Div d) {
              return std::move(d).tooltip([](ui::Window&, ui::App&) -> ui::AnyElement {
                return ui::div().child(ui::text(
                    "This quelvarine engine can't move a running command to the background yet"));
              });
            })
      .map([&](ui::Div d) {
        return accessible_control(
            std::move(d), f.root, f.cx, f.c, {"background-" + key, "Run in background", 400},
            [id = task.id](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
              // The click comes after this function has returned, so the handler carries a copy of
              // the task's id and not the `task` reference.
              run_root_command(r, command::MoveCommandToBackground{id}, window, cx);
            });
      });
}

// The pill has two roles. If the step has a task, it opens that task's view; otherwise it folds
// the live output in place. The two conditions exclude each other, so it gets exactly one handler
// under its id.
std::optional<ui::AnyElement> running_row(const StepFrame& f, const std::string& key,
                                          const ToolCall& call, bool live_open) {
  const TaskEntry* task = step_task(f.root.model, key, nullptr);
  ui::Div pill =
      ui::div()
          .id("live-toggle-" + key)
          .py(ui::px(3))
          .px(ui::px(10))
          .rounded(ui::px(7))
          .bg(f.c.hover_overlay)
          .text_color(f.c.muted_text)
          .hover([&](auto s) { return std::move(s).text_color(f.c.text); })
          .cursor_pointer()
          .child(ui::text(std::string(live_output_pill_text(live_open, task != nullptr))))
          .when(task != nullptr,
                [&](ui::Div d) {
                  return accessible_control(
                      std::move(d), f.root, f.cx, f.c,
                      {"live-toggle-" + key, "Show the background command", 400},
                      [id = task->id](Root& r, const auto&, ui::Window& window,
                                      ui::Context<Root>& cx) {
                        run_root_command(r, command::ShowBackgroundTask{id}, window, cx);
                      });
                })
          .when(task == nullptr, [&](ui::Div d) {
            return toggles_fold(std::move(d), f.root, f.cx, f.c, "live-toggle-" + key,
                                "Live output", FoldMap::Steps, "live-" + key, live_open);
          });
  return ui::div()
      .flex()
      .flex_row()
      .items_center()
      .justify_between()
      .text_size(f.em(13))
      .child(ui::div().text_color(f.c.muted_text).child(ui::text(kept_running_label(call.started))))
      .child(ui::div()
                 .flex()
                 .flex_row()
                 .items_center()
                 .gap(ui::px(6))
                 .child(std::move(pill))
                 .when(task && task->status == TaskStatus::Running && !task->background,
                       [&](ui::Div d) {
                         // Offered only for a task that is running in the foreground; one already
                         // in the background has nowhere to move.
                         return std::move(d).child(background_button(f, key, *task));
                       }));
}

// Stacks the command, its output, the running row and the exit line, leaving out those that don't
// apply.
ui::AnyElement shell_body(const StepFrame& f, const std::string& key, const ToolCall& call) {
  const bool running = running_status(call);
  // The call's own output wins. While it is empty, the partial output in the metadata stands in,
  // which is what lets a running command show text.
  std::string_view raw = call.output;
  if (raw.empty())
    if (const auto live = string_member(call.metadata_value(), "output")) raw = *live;
  // The engine's own lines ("[cwd in …]") and terminal escapes are no part of what a person reads.
  const std::string output = clean_tool_output(raw);
  // Live output starts folded. The key must match the one the pill toggles in running_row, or the
  // pill would change nothing here.
  const bool live_open = shown_open(f.root.view, FoldMap::Steps, "live-" + key, false);
  std::vector<ui::AnyElement> parts;
  parts.push_back(command_box(f, key, call));
  // A finished call shows its output whatever the fold says; a running one only while unfolded.
  // The "No output yet" line is for running calls, so a finished command without output shows just
  // its command box and any exit line.
  if (!running || live_open) {
    if (auto block = output_or_none(f, key, output, false))
      parts.push_back(std::move(*block));
    else if (running)
      parts.push_back(ui::div()
                          .text_size(f.em(12.5f))
                          .text_color(f.c.faint_text)
                          .child(ui::text("No output yet")));
  }
  if (running)
    if (auto row = running_row(f, key, call, live_open)) parts.push_back(std::move(*row));
  if (auto exit = exit_line(call))
    parts.push_back(
        ui::div().text_size(f.em(12.5f)).text_color(f.c.error_text).child(ui::text(*exit)));
  return column(std::move(parts), 10);
}

// The plan as it was handed in, and what the engine said of the person's answer: a plan sent
// back says so with the feedback it went with.
ui::AnyElement plan_body(const StepFrame& f, const std::string& key, const ToolCall& call) {
  // Either part can be missing. With a blank plan and no answer the result is an empty column, not
  // an empty optional as in the browser step.
  std::vector<ui::AnyElement> parts;
  const std::string_view plan = string_member(call.input_value(), "plan").value_or("");
  if (is_non_blank(plan))
    parts.push_back(render_panel_markdown(f, "plan-" + key, plan, f.c.text, true));
  if (call.status == "error" && is_non_blank(call.output))
    parts.push_back(ui::div()
                        .id("plan-answer-" + key)
                        .text_size(f.em(13))
                        .text_color(f.c.muted_text)
                        .child(ui::text(std::string(call.output))));
  return column(std::move(parts), 10);
}

}  // namespace

// The order of the tests matters. A read with pictures shows them even if the call failed. A plan
// is taken before the failure test because its "error" status means it was sent back, and
// plan_body shows that answer. A failed shell call keeps its own body, which has the command,
// output and exit code together.
StepBody choose_step_body(const ToolCall& call) {
  const StepKind kind = classify_tool(call);
  if (kind == StepKind::Read && !call.pictures().empty()) return StepBody::Pictures;
  if (kind == StepKind::Plan) return StepBody::Plan;
  if (call_failed(call) && kind != StepKind::Shell) return StepBody::Error;
  switch (kind) {
    case StepKind::Shell: return StepBody::Shell;
    case StepKind::Write: return StepBody::Written;
    // A "write" call classified as an edit carries the whole new text in "content", so it is drawn
    // as written text and not as a diff.
    case StepKind::Edit: return call.name == "write" ? StepBody::Written : StepBody::Diff;
    case StepKind::Read: return StepBody::Read;
    case StepKind::Browser: return StepBody::Browser;
    case StepKind::Subagent: return StepBody::Subagent;
    // Searches, lists, fetches, questions and unknown tools end here and show their output as
    // text.
    default: return StepBody::Output;
  }
}

// The command is returned untrimmed, and the view is tied to the call's lifetime.
std::string_view shell_command_text(const ToolCall& call) {
  if (const auto command = string_member(call.input_value(), "command");
      command && is_non_blank(*command))
    return *command;
  return call.title;
}

// Both times are in milliseconds. Started at 1000 and now 66500 is 65.5 s, floored to 65 for
// duration_label. A clock set back would give a negative time, which is held at 0.
std::string running_label(std::optional<double> started, double now_ms) {
  if (!started) return "Running";
  const double seconds = std::max(now_ms - *started, 0.0) / 1000;
  // Converting a double beyond the range of uint64 is undefined, so huge values are capped first;
  // 1.8e19 lies just below 2^64, about 1.845e19.
  const auto whole = seconds >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max()
                                       : static_cast<std::uint64_t>(std::floor(seconds));
  return "Running \u00b7 " + duration_label(whole);
}

std::optional<std::string> exit_line(const ToolCall& call) {
  const std::optional<std::int64_t> code = failed_exit_code(call);
  if (!code) return std::nullopt;
  return "Exited with code " + std::to_string(*code);
}

// Running is tested first, so a call that is still going is not labelled by its outcome.
std::string_view subagent_label(const ToolCall& call) {
  if (running_status(call)) return "Running subagent";
  return call_failed(call) ? "Subagent stopped" : "Subagent";
}

// "Hide" needs a fold to close. With a task the pill opens the task instead, so it says "View"
// even if the fold is open.
std::string_view live_output_pill_text(bool live_open, bool has_task) {
  return live_open && !has_task ? "Hide live output" : "View live output";
}

namespace {

// The index counts from 0 and the label from 1, so the first picture without a path is "Picture
// 1".
std::string read_picture_name(const ToolCall& call, std::size_t i) {
  if (auto path = tool_input_path(call, ""))
    return std::filesystem::path(*path).filename().string();
  return fmt::format("Picture {}", i + 1);
}

// A read picture opens in the lightbox, named after the file the step read.
auto open_read_picture(const ToolCall& call, std::size_t i) {
  // Captures the picture and its name by value, since the click comes after the `call` reference
  // may be gone. The picture can be null, so its header is read for a size only when there is one.
  return [picture = call.pictures()[i], name = read_picture_name(call, i)](
             Root& r, const ui::ClickEvent&, ui::Window&, ui::Context<Root>& x) {
    open_lightbox(r, picture, name,
                  picture ? picture_size_from_header(picture->bytes) : std::nullopt);
    x.notify();
  };
}

}  // namespace

ui::AnyElement render_read_pictures(const StepFrame& f, const std::string& key,
                                    const ToolCall& call) {
  // One size, worked out from the call's output, is used for all the step's pictures. The index in
  // each id below keeps several pictures of one step distinct.
  const PictureSize size = fit_picture_size(call.output, kReadPictureBox, kReadPictureBox);
  std::vector<ui::AnyElement> pictures;
  for (std::size_t i = 0; i < call.pictures().size(); ++i)
    pictures.push_back(picture_box(f, call.pictures()[i], true, size, 8)
                           .id("picture-" + key + "-" + std::to_string(i))
                           .cursor_pointer()
                           .on_click(f.cx.listener(open_read_picture(call, i))));
  return ui::div().flex().flex_row().flex_wrap().gap(ui::px(8)).children(std::move(pictures));
}

// An empty result tells the caller that the step has no body to draw, for instance a browser step
// without actions, output or pictures.
std::optional<ui::AnyElement> render_tool_step(const StepFrame& f, const std::string& key,
                                               const ToolCall& call) {
  switch (choose_step_body(call)) {
    case StepBody::Pictures: {
      std::vector<ui::AnyElement> parts;
      parts.push_back(ui::div()
                          .text_size(f.em(13.5f))
                          .text_color(f.c.muted_text)
                          .child(ui::text(shown_file_name(given_input_path(call)))));
      parts.push_back(render_read_pictures(f, key, call));
      return column(std::move(parts), 10);
    }
    // Metadata tags are stripped for error and plain output alike; only the last argument, which
    // selects the error form, differs.
    case StepBody::Error: return output_or_none(f, key, strip_metadata_tags(call.output), true);
    case StepBody::Shell: return shell_body(f, key, call);
    case StepBody::Written: return written_body(f, key, call);
    case StepBody::Diff:
      return code_or_output(f, key, call, code_lines_from_diff(edit_diff_lines(call)));
    case StepBody::Read:
      return code_or_output(f, key, call, read_code_lines(numbered_lines(call.output)));
    case StepBody::Browser: {
      std::vector<ui::AnyElement> parts;
      // Actions, output and pictures are each optional and are stacked in this order.
      if (auto actions = browser_action_rows(f, key, describe_browser_step(call)))
        parts.push_back(std::move(*actions));
      if (auto block = output_or_none(f, key, clean_tool_output(call.output), false))
        parts.push_back(std::move(*block));
      if (!call.pictures().empty()) parts.push_back(render_read_pictures(f, key, call));
      if (parts.empty()) return std::nullopt;
      return column(std::move(parts), 10);
    }
    case StepBody::Subagent: return subagent_card(f, key, call);
    case StepBody::Plan: return plan_body(f, key, call);
    case StepBody::Output: return output_or_none(f, key, strip_metadata_tags(call.output), false);
  }
  // Reached only for a value outside the listed bodies, as each case above returns.
  return std::nullopt;
}

}  // namespace app
