#include "app/src/views/conversation/message_row.h"

#include "app/src/core/root.h"
#include "app/src/model/kept_by_message.h"
#include "app/src/model/part_labels.h"
#include "app/src/model/step_lookups.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/views/changes/turn_changes_card.h"
#include "app/src/views/controls.h"
#include "app/src/views/conversation/message_actions.h"
#include "app/src/views/conversation/queued_row.h"
#include "app/src/views/conversation/reasoning_row.h"
#include "app/src/views/conversation/steps/fold_state.h"
#include "app/src/views/conversation/steps/step_group_view.h"
#include "app/src/views/conversation/text_part.h"
#include "app/src/views/conversation/todo_list.h"
#include "app/src/views/conversation/transcript_rows_cache.h"
#include "app/src/views/conversation/user_text.h"
#include "app/src/views/media/attachment_chip.h"
#include "ui/src/ui.h"
#include "ui/src/version_hash.h"

#include <algorithm>

namespace app {

namespace {

// What the rows of a message depend on: its role, and the kind of each part (for a tool call,
// whether it reads or writes the todo list).
std::uint64_t rows_version(const TranscriptMessage& message, bool show_reasoning) {
  ui::VersionHash v;
  v.mix(show_reasoning);
  v.mix(message.role);
  v.mix(message.parts.size());
  for (const TranscriptPart& part : message.parts) {
    v.mix(part.index());
    if (const auto* tool = std::get_if<ToolPart>(&part))
      v.mix(tool->tool == "todowrite" ? 1 : tool->tool == "todoread" ? 2 : 0);
  }
  return v.value();
}

// The message's own rows, made again only when it changed in a way they show.
const std::vector<TranscriptRow>& own_rows(TranscriptRowsCache& cache,
                                           const TranscriptMessage& message, bool show_reasoning) {
  const std::uint64_t version = rows_version(message, show_reasoning);
  auto it = cache.by_id.find(message.id);
  if (it == cache.by_id.end())
    it = cache.by_id.try_emplace(message.id).first;
  else if (it->second.version == version)
    return it->second.rows;
  it->second = {version, message_rows(message, 0, show_reasoning)};
  return it->second.rows;
}

// The rows of message `index`, joined from its own rows and those of its neighbours in a run.
std::vector<TranscriptRow> rows_of(Root& root, std::size_t index) {
  auto& cache = root.view.transcript_rows;
  if (!cache) cache = std::make_shared<TranscriptRowsCache>();
  const auto& transcript = root.model.transcript;
  forget_other_sessions(cache->by_id, transcript.size());
  const bool reasoning = !transcript_view_is(root.model, TranscriptView::Normal);
  return joined_message_rows(transcript, index,
                             [&](std::size_t i) -> const std::vector<TranscriptRow>& {
                               return own_rows(*cache, transcript[i], reasoning);
                             });
}

std::optional<ui::AnyElement> user_row(Root& root, const TranscriptMessage& message,
                                       ui::Context<Root>& cx, const ViewColors& c) {
  std::vector<ui::AnyElement> shown = user_part_texts(message, c.selection);
  std::optional<ui::AnyElement> files =
      render_sent_files(root, message, "sent-file-" + message.id, cx, c);
  if (shown.empty() && !files) return std::nullopt;
  std::optional<ui::Div> bubble;
  if (!shown.empty())
    bubble = ui::div()
                 .max_w(ui::relative(0.85f))
                 .py(ui::px(10))
                 .px(ui::px(16))
                 .rounded(ui::px(12))
                 .bg(c.code_background)
                 .line_height(ui::px(21))
                 .flex()
                 .flex_col()
                 .gap(ui::px(6))
                 .children(std::move(shown));
  // The sent files sit above the bubble in a column of their own, so the button row keeps its
  // place under the bubble; a bubble alone stands in the row as it would in that column.
  auto top = [&]() -> ui::AnyElement {
    if (!files) return std::move(*bubble);
    return ui::div()
        .w_full()
        .flex()
        .flex_col()
        .items_end()
        .gap(ui::px(8))
        .child(std::move(*files))
        .when_some(std::move(bubble), add_child);
  };
  return ui::div()
      .id("message-" + message.id)
      .group("message-" + message.id)
      .w_full()
      .flex()
      .flex_col()
      .items_end()
      .child(top())
      .children(is_queued_message(root.model, message.id)
                    ? queued_row_extras(root, message, cx, c)
                    : user_message_actions(root, message, cx, c));
}

// Under the last answer of a finished turn, the card of the files the turn changed.
std::optional<ui::AnyElement> turn_changes(const StepFrame& f,
                                           const std::vector<TranscriptMessage>& transcript,
                                           bool stored, std::size_t index, bool running) {
  if (!stored) return std::nullopt;
  std::optional<std::vector<ChangedFile>> files =
      turn_changed_files(transcript, index, running, f.base);
  if (!files) return std::nullopt;
  // Once the session's changes are read, the card tells only of what "View changes" shows.
  const AppModel& model = f.root.model;
  if (model.active_session_id)
    if (auto held = model.session_diffs.find(*model.active_session_id);
        held != model.session_diffs.end()) {
      files = changes_still_held(std::move(*files), held->second);
      if (files->empty()) return std::nullopt;
    }
  return render_turn_changes_card(f, index, *files);
}

// Under an answer whose turn was stopped, before it finished: a small square and "Stopped", as
// a stopped step reads, so the cut-off answer does not pass for a whole one.
ui::AnyElement stopped_mark(const StepFrame& f, const TranscriptMessage& message) {
  return ui::div()
      .id("stopped-" + message.id)
      .flex()
      .flex_row()
      .items_center()
      .gap(ui::px(6))
      .mt(ui::px(8))
      .text_size(f.em(12.5f))
      .text_color(f.c.muted_text)
      .child(ui::div().flex_none().size(ui::px(8)).rounded(ui::px(2)).bg(f.c.faint_text))
      .child(ui::text("Stopped"));
}

}  // namespace

std::optional<ui::AnyElement> render_message_row(Root& root, const TranscriptMessage& message,
                                                 ui::Window& window, ui::Context<Root>& cx,
                                                 const ViewColors& c) {
  if (message.role == "user") return user_row(root, message, cx, c);
  const auto& transcript = root.model.transcript;
  const bool stored = !transcript.empty() && &message >= transcript.data() &&
                      &message < transcript.data() + transcript.size();
  const std::size_t index = stored ? static_cast<std::size_t>(&message - transcript.data()) : 0;
  const std::vector<TranscriptRow> rows =
      stored ? rows_of(root, index) : std::vector<TranscriptRow>{};
  const bool has_text = std::any_of(message.parts.begin(), message.parts.end(), [](const auto& p) {
    return std::holds_alternative<TextPart>(p);
  });
  // A stopped answer says so, even one its stop left with nothing to show.
  if (rows.empty() && !has_text && !message.stopped) return std::nullopt;

  const StepFrame f = make_step_frame(root, window, cx);
  const bool running =
      root.model.active_session_id && session_is_running(root.model, *root.model.active_session_id);
  std::optional<StepEntry> leave_out;
  if (auto live = running_tool_step(root.model))
    leave_out = StepEntry{live->message_index, live->part_index};

  std::vector<ui::AnyElement> items;
  for (const TranscriptRow& row : rows) {
    if (const auto* group = std::get_if<ToolGroupRow>(&row)) {
      if (auto steps = render_step_group(f, transcript, leave_out, group->parts))
        items.push_back(std::move(*steps));
    } else if (const auto* todo = std::get_if<TodoRow>(&row)) {
      items.push_back(
          render_todo_list(f, step_key(message.id, todo->part), message.parts[todo->part]));
    } else {
      const std::size_t p = std::get<PartRow>(row).part;
      const TranscriptPart& part = message.parts[p];
      if (const auto* text = std::get_if<TextPart>(&part)) {
        for (ui::AnyElement& block : render_text_part(root, message, p, *text, window, cx, c))
          items.push_back(std::move(block));
      } else if (std::holds_alternative<ReasoningPart>(part)) {
        items.push_back(render_thinking_row(f, message, p, running));
      } else {
        items.push_back(ui::div()
                            .text_size(f.em(13.5f))
                            .text_color(f.c.muted_text)
                            .child(ui::text(message_part_text(part))));
      }
    }
  }
  // An answer whose only steps are shown elsewhere for now (a card that waits, the live row)
  // takes no room of its own.
  if (items.empty() && !message.stopped) return std::nullopt;
  // One item needs no column of its own to keep the gaps between items: the row stretches it
  // as that column would.
  ui::AnyElement shown =
      items.size() == 1
          ? std::move(items.front())
          : ui::AnyElement(ui::div().flex().flex_col().gap(ui::px(12)).children(std::move(items)));
  ui::Div row = ui::div()
                    .id("message-" + message.id)
                    .group("message-" + message.id)
                    .w_full()
                    .flex()
                    .flex_col()
                    .child(std::move(shown))
                    .when(message.stopped,
                          [&](ui::Div d) { return std::move(d).child(stopped_mark(f, message)); })
                    .children(assistant_message_footer(root, message, cx, c));
  if (auto card = turn_changes(f, transcript, stored, index, running))
    std::move(row).child(std::move(*card));
  return row;
}

}  // namespace app
