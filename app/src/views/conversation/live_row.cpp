/*
 * Shows what the running turn is doing: a pulsing spinner, a summary and the elapsed time, with
 * the running tool call folded beneath. render_live_row reads the model in each frame and starts a
 * repeating task when none is held; that task asks for new frames until the session stops running,
 * then has its handle cleared so that the next turn can start another. The summary puts waiting on
 * the person first, then goes by the last part of the transcript. The time helpers take the clock
 * as an argument, so one reading serves the whole row.
 */
#include "app/src/views/conversation/live_row.h"

#include "app/src/core/root.h"
#include "app/src/model/step_lookups.h"
#include "app/src/model/text.h"
#include "app/src/model/time_labels.h"
#include "app/src/model/tool_call.h"
#include "app/src/model/tool_names.h"
#include "app/src/model/wall_clock.h"
#include "app/src/views/controls.h"
#include "app/src/views/conversation/steps/browser_steps.h"
#include "app/src/views/conversation/steps/fold_state.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "app/src/views/conversation/steps/tool_step.h"
#include "ui/src/ui.h"

#include <cmath>
#include <numbers>

namespace app {

namespace {

// Ten frames a second, enough for the spinner's 1.2 second pulse to look smooth.
constexpr auto kTick = std::chrono::milliseconds(100);

// Tries the most specific wording first: a shell call's own description, then a browser sentence,
// then a verb with the call's subject.
std::string running_tool_text(const ToolPart& tool, std::string_view folder) {
  // Static, so the references and pointers taken to it below stay valid when a call has no input.
  static const json::Value kNone;
  // A call may wrap another tool; the name and input used from here on are the unwrapped ones.
  const EffectiveTool effective = unwrap_call_tool(tool.tool, tool.input ? *tool.input : kNone);
  const json::Value& input = effective.input ? *effective.input : kNone;
  const std::string_view name = effective.name;
  // A description that is missing, not a string or blank falls through to the general wording.
  if (name == "bash" || name == "repl" || name == "shell" || name == "bash-persistent") {
    if (const json::Value* d = input.find("description"); d && d->is_string()) {
      const std::string_view trimmed = trim_unicode(d->as_string());
      if (!trimmed.empty()) return std::string(trimmed);
    }
  }
  if (auto sentence = live_browser_sentence(name, input)) return std::move(*sentence);
  const ToolRow* row = tool_row(name);
  // A tool without a row gets "Using" and its display name with a colon, ready for a subject. When
  // the subject turns out empty, the trailing colon is taken off again, so "Using X:" becomes
  // "Using X".
  std::string verb =
      row != nullptr ? std::string(row->words.doing) : "Using " + tool_display_name(name) + ":";
  const std::string subject(trim_unicode(tool_call_subject(name, input, tool.title, folder)));
  if (!subject.empty()) return verb + " " + subject;
  while (verb.ends_with(':')) verb.pop_back();
  return verb;
}

// Held at zero or above, so a clock set before the epoch gives no negative time.
double wall_clock_ms() { return std::max(0.0, now_unix_millis()); }

// Draws the window again while the active session's turn runs; empties its slot when it ends.
// Only the clock moved: rows kept from before stay, each checking the time it read itself, and
// the live row, drawn anew in every frame, shows the new time.
void start_live_row_ticker(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // The handle is stored in the view's state, and render_live_row tests that slot to keep a single
  // ticker.
  root.view.composer.live_row_ticker = cx.repeat(
      kTick, [wid = window.id()](Root& r, ui::Context<Root>& c) -> std::optional<ui::Duration> {
        if (r.model.active_session_id && session_is_running(r.model, *r.model.active_session_id)) {
          // The window is looked up by id on each tick, as it may have closed since the ticker
          // started. Its absence does not stop the ticker; only the session's state does.
          if (ui::Window* w = c.app().window(wid)) w->refresh_positions();
          return kTick;
        }
        // The task ends itself; dropping its handle from inside would cancel it mid-run.
        c.defer([](Root& rr, ui::Context<Root>&) { rr.view.composer.live_row_ticker.reset(); });
        return std::nullopt;
      });
}

}  // namespace

std::string live_step_summary(const std::vector<TranscriptMessage>& transcript,
                              std::string_view working_folder, bool hide_thinking) {
  // The summary describes the last part of an assistant message; with no such part yet, the turn
  // is simply at work.
  if (transcript.empty() || transcript.back().role != "assistant" ||
      transcript.back().parts.empty())
    return "Working";
  const TranscriptPart& last = transcript.back().parts.back();
  // An empty string is a real result here: render_live_row then leaves the summary out and shows
  // just the spinner and the time.
  if (std::holds_alternative<ReasoningPart>(last)) return hide_thinking ? "" : "Thinking";
  const auto* tool = std::get_if<ToolPart>(&last);
  if (!tool) return "Working";
  if (tool->status == "pending") return "Waiting for you";
  if (tool->status != "running") return "Working";
  // These two tools run for as long as the person has not answered, so their running state is
  // worded as waiting. The test must come before the general wording below.
  if (tool->tool == "question" || tool->tool == "exit_plan_mode") return "Waiting for you";
  return running_tool_text(*tool, working_folder);
}

std::string live_row_summary(const AppModel& model) {
  // A card that waits on the person (a permission, a question, a plan) is what the turn waits on.
  if (model.pending.waits_for_person()) return "Waiting for you";
  // Thinking is hidden in every transcript view but the normal one.
  return live_step_summary(model.transcript, active_working_directory(model),
                           model.settings.transcript_view != TranscriptView::Normal);
}

std::string live_elapsed_label(double start_ms, double now_ms) {
  // A clock that moved back gives zero; a negative value must not reach the unsigned cast. A start
  // of 1000 and a now of 4900 give 3.9 seconds, shown as 3.
  const double elapsed = std::max(0.0, now_ms - start_ms);
  return duration_label(static_cast<std::uint64_t>(elapsed / 1000));
}

// A cosine pulse between 0.35 and 1 that repeats every 1200 ms: 0.35 at 0 ms, 0.675 at 300, 1 at
// 600 and back to 0.35 at 1200. It depends on the time alone, so no animation state is kept
// between frames.
float spinner_opacity(double now_ms) {
  const double t = std::max(0.0, now_ms);
  const double phase = std::fmod(t, 1200.0) / 1200.0;
  const double c = std::cos(2 * std::numbers::pi * phase);
  return static_cast<float>(0.35 + 0.65 * (0.5 - 0.5 * c));
}

// Four dots in two rows of two; the opacity is set on the whole, so they pulse together.
ui::AnyElement working_spinner(std::string id, const ViewColors& colors, double now_ms) {
  auto dot = [&] { return ui::div().size(ui::px(3)).rounded_full().bg(colors.accent); };
  auto row = [&] { return ui::div().flex().gap(ui::px(3)).child(dot()).child(dot()); };
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .gap(ui::px(3))
      .flex_none()
      .opacity(spinner_opacity(now_ms))
      .child(row())
      .child(row());
}

// Only the starting state of the fold, used by render_live_row as the default it hands to
// shown_open.
bool live_step_open_by_default(const ToolCall& call) {
  const StepKind kind = classify_tool(call);
  return kind == StepKind::Shell || kind == StepKind::Subagent;
}

std::optional<ui::AnyElement> render_live_row(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                              const ViewColors& c) {
  const AppModel& model = root.model;
  if (!model.active_session_id || !session_is_running(model, *model.active_session_id))
    return std::nullopt;
  // Started from drawing and only when the slot is empty, so repeated frames do not stack up
  // tickers.
  if (!root.view.composer.live_row_ticker) start_live_row_ticker(root, window, cx);
  const double now = wall_clock_ms();
  auto busy = model.busy_sessions.find(*model.active_session_id);
  // A running session without a recorded start counts from now, which shows zero elapsed time.
  const double start = busy != model.busy_sessions.end() ? busy->second : now;
  const std::string summary = live_row_summary(model);
  ui::Div row = ui::div()
                    .id("live-row")
                    .flex()
                    .items_center()
                    .gap(ui::px(8))
                    .min_h(ui::px(26))
                    .text_size(c.text_size(14.5f))
                    .child(working_spinner("working-spinner", c, now))
                    .when(!summary.empty(),
                          [&](ui::Div d) {
                            return std::move(d).child(ui::div()
                                                          .id("live-summary")
                                                          .min_w_0()
                                                          .truncate()
                                                          .text_color(c.muted_text)
                                                          .child(ui::text(summary)));
                          })
                    .child(ui::div()
                               .id("live-elapsed")
                               .flex_none()
                               .text_color(c.faint_text)
                               .child(ui::text(live_elapsed_label(start, now))));
  auto column = [] { return ui::div().flex().flex_col().gap(ui::px(8)); };
  // The call that runs now is drawn here, not in its message's step group; the row folds it.
  const auto running = running_tool_step(model);
  // The running step gives indices into the transcript, used at once in the same frame, before
  // messages can change under them.
  const auto call =
      running
          ? effective_tool_call(model.transcript[running->message_index].parts[running->part_index])
          : std::nullopt;
  // A question or a plan that waits is asked in its card, not shown again under the row.
  const StepKind kind = call ? classify_tool(*call) : StepKind::Other;
  if (!call || kind == StepKind::Question || kind == StepKind::Plan)
    return column().child(std::move(row));
  const StepFrame f = make_step_frame(root, window, cx);
  // The fold state is looked up under the step's own key, the same one the toggle and the drawn
  // step get, so each new call starts from its default.
  const bool open =
      shown_open(root.view, FoldMap::Steps, running->key, live_step_open_by_default(*call));
  // The whole row is the toggle. The step's body is built only while open, and a body that comes
  // back empty adds nothing to the column.
  return column()
      .child(toggles_fold(
          std::move(row).cursor(ui::CursorStyle::PointingHand).child(expand_chevron(open, f)), root,
          cx, c, "live-row", open ? "Hide the running step" : "Show the running step",
          FoldMap::Steps, running->key, open))
      .when_some(open ? render_tool_step(f, running->key, *call) : std::nullopt, add_child);
}

}  // namespace app
