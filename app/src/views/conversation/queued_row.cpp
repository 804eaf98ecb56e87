/*
 * Decides what a message shows while it waits in the active session's queue. The message row asks
 * is_queued_message first and takes queued_row_extras in place of the usual copy, fork and rewind
 * buttons. Both read the queue afresh from the model on each call, so a message that leaves it
 * gets the usual buttons at the next draw.
 */
#include "app/src/views/conversation/queued_row.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/running_state.h"
#include "app/src/views/accessible.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <string>

namespace app {

namespace {

void send_queued_now(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  run_root_command(root, command::SendQueuedNow{}, window, cx);
}

}  // namespace

bool is_queued_message(const AppModel& model, std::string_view message_id) {
  const auto queued = active_session_queued_messages(model);
  return std::any_of(queued.begin(), queued.end(),
                     [&](const TranscriptMessage* m) { return m->id == message_id; });
}

// Offers the button on the front message alone, because the command it runs names no message. With
// "m4" and "m5" queued, "m4" gets the button and "m5" gets none until it reaches the front.
std::optional<ui::AnyElement> render_send_now(Root& root, std::string_view message_id,
                                              ui::Context<Root>& cx, const ViewColors& c) {
  const auto queued = active_session_queued_messages(root.model);
  // The test for an empty queue has to come first, as front() on an empty list is undefined.
  if (queued.empty() || queued.front()->id != message_id) return std::nullopt;
  const std::string id = "send-now-" + std::string(message_id);
  // Copied out so that the hover closure holds the colour itself and not a reference to the
  // caller's colours.
  const ui::Rgba hover_text = c.text;
  auto press = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    send_queued_now(r, w, x);
  };
  return accessible_control(ui::div()
                                .id(id)
                                .mt(ui::px(6))
                                .px(ui::px(2))
                                .text_size(c.text_size(13))
                                .text_color(c.muted_text)
                                .hover([hover_text](auto s) { return s.text_color(hover_text); })
                                .cursor(ui::CursorStyle::PointingHand)
                                .child(ui::text("Send now")),
                            root, cx, c, {id, "Send now", 600}, press);
}

// Returns an empty list for a message further back in the queue, which then shows its bubble with
// nothing under it.
std::vector<ui::AnyElement> queued_row_extras(Root& root, const TranscriptMessage& message,
                                              ui::Context<Root>& cx, const ViewColors& c) {
  std::vector<ui::AnyElement> extras;
  if (auto send_now = render_send_now(root, message.id, cx, c))
    extras.push_back(std::move(*send_now));
  return extras;
}

}  // namespace app
