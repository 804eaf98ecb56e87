#include "app/src/views/conversation/message_actions.h"

#include "app/src/core/root.h"
#include "app/src/core/root_command.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/views/controls.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

// Queued: a turn still runs and the message came after the last one before the queue began.
bool queued(const AppModel& model, const TranscriptMessage& message) {
  if (!model.active_session_id || !session_turn_runs(model, *model.active_session_id)) return false;
  auto mark = model.queue_marks.find(*model.active_session_id);
  if (mark == model.queue_marks.end()) return false;
  const auto& t = model.transcript;
  auto at_mark = std::ranges::find(t, mark->second, &TranscriptMessage::id);
  auto at_message = std::ranges::find(t, message.id, &TranscriptMessage::id);
  return at_mark != t.end() && at_message != t.end() && at_message > at_mark;
}

ui::AnyElement action_button(std::string id, Icon glyph, RootCommand command, const WindowColors& c,
                             ui::Context<Root>& cx) {
  auto run = [command = std::move(command)](Root& r, const auto&, ui::Window& window,
                                            ui::Context<Root>& cx) {
    run_root_command(r, command, window, cx);
  };
  return ui::div()
      .id(std::move(id))
      .w(ui::px(24))
      .h(ui::px(24))
      .flex()
      .items_center()
      .justify_center()
      .rounded(ui::px(6))
      .cursor_pointer()
      .hover([&](auto s) { return s.bg(c.hover); })
      .on_click(cx.listener(run))
      .child(icon(glyph, 14, c.text_muted));
}

}  // namespace

std::vector<ui::AnyElement> user_message_actions(Root& root, const TranscriptMessage& message,
                                                 ui::Context<Root>& cx, const WindowColors& c) {
  std::vector<ui::AnyElement> out;
  if (queued(root.model, message)) return out;
  out.push_back(ui::div()
                    .flex()
                    .gap(ui::px(2))
                    .pt(ui::px(2))
                    .child(action_button("fork-message-" + message.id, Icon::GitBranch,
                                         command::ForkSession{message.id}, c, cx))
                    .child(action_button("rewind-message-" + message.id, Icon::RotateCcw,
                                         command::Rewind{message.id}, c, cx)));
  return out;
}

}  // namespace app
