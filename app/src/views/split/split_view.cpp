/*
 * Draws a second session's transcript, read-only, in a column with a header that opens the session
 * and a button that closes the column. render_split_view takes the session from model.split and
 * hands its messages to render_session_messages, which turns each into a row through
 * split_message. There the parts go by kind to markdown, reasoning, one-line tool steps or file
 * rows. Parsed markdown is kept between draws in a map that each draw empties and fills again, and
 * the scroll position lives in the view state.
 */
#include "app/src/views/split/split_view.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/split_view_state.h"
#include "app/src/model/part_labels.h"
#include "app/src/model/session_title.h"
#include "app/src/model/step_lookups.h"
#include "app/src/model/tool_call.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/conversation/panel_markdown.h"
#include "app/src/views/conversation/reasoning_row.h"
#include "app/src/views/conversation/steps/fold_state.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "app/src/views/conversation/steps/step_title.h"
#include "app/src/views/conversation/user_text.h"
#include "app/src/views/markdown/message_markdown.h"
#include "app/src/views/media/attachment_chip.h"
#include "app/src/widgets/a11y/focus_groups.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

using focus_group::kSplitView;

namespace {

using quelvarine::transcript::FilePart;
using quelvarine::transcript::ReasoningPart;
using quelvarine::transcript::TextPart;

// What the part renderers share during one call of render_session_messages. The two maps are
// references to that call's locals and arguments, so a frame must not outlive it. The members are
// filled by position, so their order matters. `prefix` starts the element ids and sets them apart
// from those of the same message drawn elsewhere.
struct SplitFrame {
  StepFrame step;
  bool working = false;
  std::map<std::string, MarkdownDocument>& old_docs;
  std::map<std::string, MarkdownDocument>& new_docs;
  std::string prefix = "split-";
};

ui::AnyElement small_line(std::string text, ui::Rgba colour, const ViewColors& c) {
  return ui::div()
      .truncate()
      .text_size(c.text_size(12.5f))
      .text_color(colour)
      .child(ui::text(std::move(text)));
}

ui::AnyElement text_markdown(SplitFrame& f, const TranscriptMessage& m, std::size_t i,
                             const TextPart& part) {
  // The message id and the part's position find the document of the previous draw: part 2 of
  // message "a1" has the key "a1:2", and with the prefix "split-" its elements start with
  // "split-a1-2". The key has no prefix, so it depends on the message alone.
  const MarkdownDocument& kept =
      carry_markdown_document(f.old_docs, f.new_docs, m.id + ":" + std::to_string(i), part.text);
  return render_message_markdown(
      f.step.root, f.step.cx, f.step.theme, f.step.c,
      {.message_id = m.id, .part = i, .id_prefix = f.prefix + m.id + "-" + std::to_string(i)},
      kept);
}

// The reasoning as the transcript's open reasoning row reads: its label over its text.
ui::AnyElement reasoning(SplitFrame& f, const TranscriptMessage& m, std::size_t i) {
  // The part at `i` must hold reasoning, or std::get below throws; split_message checks this
  // before it calls.
  const TranscriptPart& part = m.parts[i];
  const ViewColors& c = f.step.c;
  return ui::div()
      .flex()
      .flex_col()
      .gap(ui::px(4))
      .child(small_line(reasoning_label(part, f.working), c.muted_text, c))
      .child(
          ui::div()
              .pl(ui::px(10))
              .border_l(ui::px(2))
              .border_color(c.border_subtle)
              .text_size(c.text_size(12.5f))
              .child(render_panel_markdown(f.step, f.prefix + "thinking-" + step_key(m.id, i),
                                           reasoning_body_text(std::get<ReasoningPart>(part).text),
                                           c.muted_text, false)));
}

ui::AnyElement tool_line(SplitFrame& f, const TranscriptPart& part) {
  // The error colour follows step.failed, which is narrower than the ✕ in the line: a stopped call
  // can carry the ✕ and still be muted.
  SplitStep step = split_tool_step(part, f.step.base, f.step.root.model.denied_calls);
  const ViewColors& c = f.step.c;
  return small_line(std::move(step.line), step.failed ? c.error_text : c.muted_text, c);
}

// Gives nothing for a message with nothing to show, so that the column does not leave a gap for an
// empty row.
std::optional<ui::AnyElement> split_message(SplitFrame& f, const TranscriptMessage& m) {
  const ViewColors& c = f.step.c;
  if (m.role == "user") {
    // Files are left out of these lines and come from render_sent_files, which places them above
    // the bubble instead of inside it.
    std::vector<ui::AnyElement> lines = split_message_body(m.parts);
    std::optional<ui::AnyElement> files =
        render_sent_files(f.step.root, m, f.prefix + m.id, f.step.cx, c);
    if (lines.empty() && !files) return std::nullopt;
    // Taken before `lines` is moved into the bubble below.
    const bool said = !lines.empty();
    return ui::div()
        .flex()
        .flex_col()
        .items_end()
        .gap(ui::px(8))
        .when(files.has_value(), [&](ui::Div d) { return std::move(d).child(std::move(*files)); })
        .when(said, [&](ui::Div d) {
          // At most 85 percent of the width and aligned to the right, which sets the person's
          // words apart from the full-width answers.
          return std::move(d).child(ui::div()
                                        .max_w(ui::relative(0.85f))
                                        .py(ui::px(8))
                                        .px(ui::px(14))
                                        .rounded(ui::px(16))
                                        .bg(c.code_background)
                                        .flex()
                                        .flex_col()
                                        .gap(ui::px(6))
                                        .children(std::move(lines)));
        });
  }
  // The rows the transcript makes of the message: the todo list where it was written and no read
  // of it, reasoning only while the transcript's view shows reasoning.
  const bool show_reasoning = !transcript_view_is(f.step.root.model, TranscriptView::Normal);
  std::vector<ui::AnyElement> parts;
  // The rows carry positions in m.parts, not the parts themselves, so each branch below looks its
  // part up again.
  for (const TranscriptRow& row : message_rows(m, 0, show_reasoning)) {
    if (const auto* group = std::get_if<ToolGroupRow>(&row)) {
      // A group is spread out here: each of its calls gets a line of its own, with no heading and
      // no folding.
      for (const auto& [position, i] : group->parts) parts.push_back(tool_line(f, m.parts[i]));
    } else if (const auto* todo = std::get_if<TodoRow>(&row)) {
      parts.push_back(tool_line(f, m.parts[todo->part]));
    } else {
      const std::size_t i = std::get<PartRow>(row).part;
      // Text and reasoning are recognised by type. Anything else is offered to sent_file_row, and
      // when that gives nothing the part is skipped.
      if (const auto* text = std::get_if<TextPart>(&m.parts[i]))
        parts.push_back(text_markdown(f, m, i, *text));
      else if (std::holds_alternative<ReasoningPart>(m.parts[i]))
        parts.push_back(reasoning(f, m, i));
      else if (auto file = sent_file_row(f.step.root, m, i,
                                         f.prefix + m.id + "-" + std::to_string(i), f.step.cx, c))
        parts.push_back(std::move(*file));
    }
  }
  if (parts.empty()) return std::nullopt;
  return ui::div()
      .w_full()
      .min_w(ui::px(0))
      .flex()
      .flex_col()
      .gap(ui::px(10))
      .children(std::move(parts));
}

}  // namespace

// One box for each part that is not a file, in the order of the parts, each showing the text that
// person_text_shown leaves of it.
std::vector<ui::AnyElement> split_message_body(const std::vector<TranscriptPart>& parts) {
  std::vector<ui::AnyElement> boxes;
  for (const TranscriptPart& part : parts)
    if (!std::holds_alternative<FilePart>(part))
      boxes.push_back(ui::div().child(ui::text(person_text_shown(message_part_text(part)).text)));
  return boxes;
}

std::vector<ui::AnyElement> render_session_messages(Root& root, ui::Window& window,
                                                    ui::Context<Root>& cx, const Theme& theme,
                                                    const ViewColors& c,
                                                    std::span<const TranscriptMessage> messages,
                                                    std::map<std::string, MarkdownDocument>& docs,
                                                    std::string prefix) {
  // Takes the documents out and leaves `docs` empty. The text parts drawn below carry theirs over,
  // and what remains in old_docs is freed on return, so documents of messages no longer shown do
  // not pile up.
  std::map<std::string, MarkdownDocument> old_docs = std::exchange(docs, {});
  const SplitState& split = root.model.split;
  // Whether work is going on is looked up for the session in model.split, not from `messages`. No
  // session, or one missing from the list, both end at end() and count as not working.
  const auto entry = split.session_id ? std::ranges::find(root.model.sessions, *split.session_id,
                                                          &SessionEntry::id)
                                      : root.model.sessions.end();
  // old_docs must come before docs: the first is read from, the second, now empty, is filled.
  SplitFrame frame{StepFrame{root, window, cx, theme, c, active_working_directory(root.model)},
                   entry != root.model.sessions.end() && entry->running, old_docs, docs,
                   std::move(prefix)};
  std::vector<ui::AnyElement> shown;
  for (const TranscriptMessage& m : messages)
    if (auto row = split_message(frame, m)) shown.push_back(std::move(*row));
  return shown;
}

// Builds the line as mark, verb, subject and state, leaving out what is empty. A completed call
// with the verb "Read" and the subject "a.txt" gives "✓ Read a.txt"; a state text would follow
// after " · ".
SplitStep split_tool_step(const TranscriptPart& part, std::string_view folder,
                          const std::set<std::string>& denied_calls) {
  const std::optional<ToolCall> call = effective_tool_call(part);
  // A part without a call gives an empty line that does not count as failed.
  if (!call) return {};
  const bool failed = call->status == "error" || call_failed(*call);
  // Failure is tested first, so a call with the status "completed" that call_failed reports still
  // gets the ✕. A status other than "completed" or "error" reads as unfinished.
  const std::string_view mark = failed ? "✕" : call->status == "completed" ? "✓" : "…";
  const StepTitle title = step_title(*call, folder);
  std::string line(mark);
  if (title.verb && !title.verb->empty()) line += " " + *title.verb;
  if (!title.subject.empty()) line += " " + title.subject;
  if (const auto state = status_mark(*call, denied_calls); state && !state->text.empty())
    line += " · " + state->text;
  // Stricter than the mark: the status "error" alone is not enough, and a call that was stopped is
  // not reported as failed.
  return {std::move(line), call_failed(*call) && !call_stopped(*call, denied_calls)};
}

std::optional<ui::AnyElement> render_split_view(Root& root, ui::Window& window,
                                                ui::Context<Root>& cx, const ViewColors& c) {
  const SplitState& split = root.model.split;
  // No column while the split is docked or has no session.
  if (split.docked || !split.session_id) return std::nullopt;
  const std::string id = *split.session_id;
  const auto& sessions = root.model.sessions;
  const auto entry = std::ranges::find(sessions, id, &SessionEntry::id);
  // A session that is not in the list is drawn all the same, as not working and with the title
  // "New session".
  const bool working = entry != sessions.end() && entry->running;
  const std::string title = entry != sessions.end() && !entry->title.empty()
                                ? display_session_title(entry->title)
                                : "New session";

  // Needs root.view.split to be set already.
  SplitViewState& view = *root.view.split;
  // The session and its message count. Going from ("a", 4) to ("a", 5), or to another session,
  // scrolls to the end; text growing inside the last message does not change the pair and leaves
  // the scroll where it is.
  const auto seen = std::pair{id, split.transcript.size()};
  if (view.seen != seen) {
    // Stored at once, so the extra frame requested below finds an equal pair and does not ask for
    // another.
    view.seen = seen;
    // Far past any content, so that the scroll area stops at its end; the height of the new
    // messages is not known before they are laid out.
    view.scroll.set_offset(ui::Point{ui::px(0), ui::px(-1e9f)});
    window.request_animation_frame();
  }

  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  std::vector<ui::AnyElement> messages = render_session_messages(
      root, window, cx, theme, c, split.transcript, view.markdown, "split-");

  // The id is captured as a copy, since the split may show another session by the time of the
  // press.
  auto open = [id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    run_root_command(r, command::OpenSession{id}, w, x);
  };
  auto close = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    // The close button lies inside the header, which is itself a control; without this the same
    // press would also open the session.
    x.stop_propagation();
    run_root_command(r, command::CloseSplit{}, w, x);
  };
  // Copied so that the hover style holds the colours themselves and not references to this call's
  // theme.
  const ui::Rgba text = c.text;
  const ui::Rgba subtle = theme.colors.surface_subtle;
  // The header keeps its height of 36 and the transcript takes the rest, scrolling inside it. The
  // header has the place kSplitView in the focus order and the close button the one after it.
  return ui::div()
      .id("split-view")
      .flex()
      .flex_col()
      .flex_1()
      .flex_basis(ui::px(0))
      .min_w(ui::px(0))
      .h_full()
      .border_l_1()
      .border_color(c.border_subtle)
      .child(accessible_control(
          ui::div()
              .id("split-header")
              .flex()
              .flex_none()
              .items_center()
              .gap(ui::rems(0.5f))
              .h(ui::px(36))
              .px(ui::rems(0.75f))
              .border_b_1()
              .border_color(c.border_subtle)
              .cursor_pointer()
              .hover([h = c.hover_overlay](auto s) { return s.bg(h); })
              .child(ui::div().flex_none().size(ui::px(7)).rounded_full().bg(
                  working ? c.accent : theme.colors.border_strong))
              .child(ui::div()
                         .flex_1()
                         .flex_basis(ui::px(0))
                         .min_w_0()
                         .truncate()
                         .text_size(c.text_size(13))
                         .font_weight(ui::FontWeight::Medium)
                         .text_color(c.text)
                         .child(ui::text(title)))
              .child(ui::div()
                         .text_size(c.text_size(11))
                         .text_color(c.faint_text)
                         .child(ui::text(working ? "Working…" : "Read-only")))
              .child(accessible_control(
                  ui::div()
                      .id("split-close")
                      .flex()
                      .flex_none()
                      .items_center()
                      .justify_center()
                      .size(ui::px(24))
                      .rounded(ui::px(6))
                      .text_color(c.muted_text)
                      .hover([text, subtle](auto s) { return s.bg(subtle).text_color(text); })
                      .child(ui::text("×")),
                  root, cx, c, {"split-close", "Close the split view", kSplitView + 1}, close)),
          root, cx, c, {"split-header", "Open " + title, kSplitView}, open))
      .child(ui::div()
                 .id("split-transcript")
                 .flex()
                 .flex_col()
                 .flex_1()
                 .flex_basis(ui::px(0))
                 .min_h(ui::px(0))
                 .overflow_y_scroll()
                 .track_scroll(view.scroll)
                 .pt(ui::px(20))
                 .px(ui::px(20))
                 .pb(ui::rems(1))
                 .gap(ui::px(20))
                 .line_height(ui::relative(1.65f))
                 .children(std::move(messages)));
}

}  // namespace app
