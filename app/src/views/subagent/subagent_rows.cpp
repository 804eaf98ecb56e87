/*
 * Turns a subagent's messages into elements. The first user message is the brief: subagent_brief
 * gives its text and the index after it, render_subagent_brief draws the box, and
 * render_subagent_rows draws the messages from that index on, a person's as bubbles and the others
 * as columns of text, steps, reasoning and files. Parsed markdown is carried between frames in the
 * caller's map, while the brief's open flag and last cut height live in the root's task_panes.
 */
#include "app/src/views/subagent/subagent_rows.h"

#include "app/src/core/root.h"
#include "app/src/core/tasks_state.h"
#include "app/src/model/step_lookups.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/views/accessible.h"
#include "app/src/views/conversation/panel_markdown.h"
#include "app/src/views/conversation/reasoning_row.h"
#include "app/src/views/conversation/steps/fold_state.h"
#include "app/src/views/conversation/steps/step_group_view.h"
#include "app/src/views/conversation/todo_list.h"
#include "app/src/views/markdown/message_markdown.h"
#include "app/src/views/media/attachment_chip.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {

using quelvarine::transcript::FilePart;
using quelvarine::transcript::ReasoningPart;
using quelvarine::transcript::TextPart;

// True for an empty string as well, since all_of holds on an empty range.
bool blank(std::string_view s) {
  return std::ranges::all_of(s, [](unsigned char ch) { return std::isspace(ch) != 0; });
}

std::string joined_text_parts(const TranscriptMessage& m) {
  std::string text;
  // A flag rather than a test for empty text, so an empty first part still counts: "a" and "b"
  // give "a\n\nb", while "" and "b" give "\n\nb". A message without text parts gives an empty
  // string.
  bool first = true;
  for (const TranscriptPart& part : m.parts)
    if (const auto* t = std::get_if<TextPart>(&part)) {
      if (!first) text += "\n\n";
      text += t->text;
      first = false;
    }
  return text;
}

// A text part's documents: the last frame's, and this frame's, which it takes them over into.
struct KeptDocs {
  // `old` owns what the last frame left, while `kept` refers to the caller's map. Documents not
  // asked for again go away with `old` when the render ends.
  MarkdownDocuments old;
  MarkdownDocuments& kept;
};

ui::AnyElement text_markdown(const StepFrame& f, KeptDocs& docs, const TranscriptMessage& m,
                             std::size_t i, const TextPart& part) {
  // Part 2 of message "m1" gets "sub-m1:2". The index is the part's place in the message, not its
  // row, so the key holds when rows are grouped differently; it also prefixes the element ids.
  const std::string key = fmt::format("sub-{}:{}", m.id, i);
  const MarkdownDocument& shown = carry_markdown_document(docs.old, docs.kept, key, part.text);
  return render_message_markdown(
      f.root, f.cx, f.theme, f.c,
      {.message_id = m.id, .part = i, .id_prefix = key, .register_controls = true}, shown);
}

std::optional<ui::AnyElement> user_bubble(const StepFrame& f, const TranscriptMessage& m) {
  const std::string text = joined_text_parts(m);
  // Only text parts count, so a message with none, or with nothing but whitespace, adds no row.
  if (blank(text)) return std::nullopt;
  // The full-width wrapper pushes the bubble to the right edge, and the bubble itself takes at
  // most 85% of the width.
  return ui::div().w_full().flex().flex_col().items_end().child(ui::div()
                                                                    .max_w(ui::relative(0.85f))
                                                                    .py(ui::px(8))
                                                                    .px(ui::px(14))
                                                                    .rounded(ui::px(14))
                                                                    .bg(f.c.code_background)
                                                                    .text_color(f.c.text)
                                                                    .child(ui::text(text)));
}

// Draws one message from its transcript rows, whose part numbers index into m.parts. `live` only
// reaches the reasoning rows. Returns nothing when no row produced an element, so the caller adds
// no empty column and no gap for it.
std::optional<ui::AnyElement> answer_column(const StepFrame& f, KeptDocs& docs,
                                            const std::vector<TranscriptMessage>& messages,
                                            std::size_t index,
                                            const std::vector<TranscriptRow>& rows, bool live) {
  const TranscriptMessage& m = messages[index];
  std::vector<ui::AnyElement> items;
  for (const TranscriptRow& row : rows) {
    if (const auto* group = std::get_if<ToolGroupRow>(&row)) {
      if (auto steps = render_step_group(f, messages, std::nullopt, group->parts))
        items.push_back(std::move(*steps));
    } else if (const auto* todo = std::get_if<TodoRow>(&row)) {
      items.push_back(render_todo_list(f, step_key(m.id, todo->part), m.parts[todo->part]));
    } else {
      const std::size_t p = std::get<PartRow>(row).part;
      const TranscriptPart& part = m.parts[p];
      if (const auto* text = std::get_if<TextPart>(&part)) {
        // Blank text is skipped, as an empty item would still take a 12 px gap on each side.
        if (!blank(text->text)) items.push_back(text_markdown(f, docs, m, p, *text));
      } else if (std::holds_alternative<ReasoningPart>(part)) {
        items.push_back(render_thinking_row(f, m, p, live));
      } else if (std::holds_alternative<FilePart>(part)) {
        if (auto files = sent_file_row(f.root, m, p, fmt::format("sub-{}-{}", m.id, p), f.cx, f.c))
          items.push_back(std::move(*files));
      }
    }
  }
  if (items.empty()) return std::nullopt;
  return ui::div()
      .w_full()
      .min_w(ui::px(0))
      .flex()
      .flex_col()
      .gap(ui::px(12))
      .children(std::move(items));
}

constexpr float kBriefCut = 170;

// A box that shows the top of the brief, at most 170 px of it. Held in the flow, the text would
// be laid out in the box's room and have its blocks pressed together; it hangs from the box's
// top instead, at its own height, and the box takes that height, as the last frame measured
// it, up to the cut. A frame whose height differs from the last one's asks for one more.
ui::AnyElement cut_brief(const StepFrame& f, ui::AnyElement text) {
  // Looks up the inner box by its id, as measured at its own height. With no measurement yet the
  // box takes the full 170 px; a brief measured at 90 px then gets 90, and one of 400 px stays at
  // 170.
  const auto measured = f.window.element_bounds("subagent-brief-whole");
  const float height = measured ? std::min(kBriefCut, measured->size.height.value) : kBriefCut;
  float& last = f.root.task_panes->brief_cut_height;
  if (height != last) {
    // Stored before the frame is asked for, so the requests stop as soon as two frames agree on
    // the height.
    last = height;
    f.window.request_animation_frame();
  }
  return ui::div()
      .relative()
      .w_full()
      .h(ui::px(height))
      .overflow_hidden()
      .child(ui::div()
                 .id("subagent-brief-whole")
                 .absolute()
                 .top(ui::px(0))
                 .left(ui::px(0))
                 .right(ui::px(0))
                 .child(std::move(text)));
}

}  // namespace

// Takes the first message with the role "user", wherever it stands: found at index 0, the rows
// start at 1. Anything before it is left out of the rows too, since they begin after it.
SubagentBrief subagent_brief(const std::vector<TranscriptMessage>& messages) {
  const auto first =
      std::ranges::find(messages, std::string_view("user"), &TranscriptMessage::role);
  if (first == messages.end()) return {};
  return {joined_text_parts(*first), static_cast<std::size_t>(first - messages.begin()) + 1};
}

bool brief_is_long(std::string_view brief) {
  // Either limit is enough. The size is in bytes, so text beyond ASCII reaches 420 sooner; exactly
  // 420 is still short. Lines are newlines plus one: six newlines make 7 lines and stay short,
  // seven make 8 and are long, and a trailing newline counts too.
  return brief.size() > 420 || std::ranges::count(brief, '\n') + 1 > 7;
}

// `open` matters only for a long brief; a short one is drawn whole and without the button.
ui::AnyElement render_subagent_brief(const StepFrame& f, const std::string& brief, bool open) {
  const bool long_brief = brief_is_long(brief);
  // The whole brief is rendered even when it will be cut, because cut_brief clips it and needs its
  // full height.
  ui::AnyElement text = render_panel_markdown(f, "subagent-brief", brief, f.c.text, true);
  auto more = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& x) {
    // Flips the stored flag rather than a captured `open`; the notify brings a new frame, which
    // gets the flag back as `open`.
    r.task_panes->brief_open = !r.task_panes->brief_open;
    x.notify();
  };
  return ui::div()
      .id("subagent-brief")
      .flex()
      .flex_col()
      .rounded(ui::px(14))
      .py(ui::px(16))
      .px(ui::px(20))
      .bg(f.c.surface_subtle)
      .child(long_brief && !open ? cut_brief(f, std::move(text)) : ui::AnyElement(std::move(text)))
      .when(long_brief, [&](ui::Div d) {
        return std::move(d).child(
            accessible_control(ui::div()
                                   .id("subagent-brief-more")
                                   .mt(ui::px(8))
                                   .text_size(f.em(13))
                                   .text_color(f.c.accent)
                                   .cursor_pointer()
                                   .child(ui::text(open ? "Show less" : "Show more")),
                               f.root, f.cx, f.c,
                               {"subagent-brief-more",
                                open ? "Show less of the brief" : "Show more of the brief", 703},
                               more));
      });
}

std::vector<ui::AnyElement> render_subagent_rows(const StepFrame& f,
                                                 const std::vector<TranscriptMessage>& messages,
                                                 std::size_t start, bool running,
                                                 std::map<std::string, MarkdownDocument>& docs) {
  // Empties the caller's map into `old` and lets this frame fill it again, so it ends up with just
  // the documents drawn now and does not grow with parts that are gone.
  KeptDocs kept{std::exchange(docs, {}), docs};
  // Built from all messages, not from `start` on, so that rows[i] belongs to messages[i] in the
  // loop. The flag is true in any view but Normal.
  const auto rows =
      build_transcript_rows(messages, !transcript_view_is(f.root.model, TranscriptView::Normal));
  std::vector<ui::AnyElement> shown;
  // When the brief is the only message, `start` equals the size and the result is empty.
  for (std::size_t i = start; i < messages.size(); ++i) {
    // Only the last message can still be growing: of three messages in a running session, just
    // index 2 is live, and none once it has stopped.
    const bool live = running && i + 1 == messages.size();
    // Roles are split by "user" alone, so a message of any other role is drawn as an answer.
    auto row = messages[i].role == "user" ? user_bubble(f, messages[i])
                                          : answer_column(f, kept, messages, i, rows[i], live);
    if (row) shown.push_back(std::move(*row));
  }
  return shown;
}

}  // namespace app
