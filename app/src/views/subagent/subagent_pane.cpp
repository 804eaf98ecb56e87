/*
 * Draws the pane from `shown`, which is filled from outside before a draw, and takes the brief and
 * rows out of it on the way. Listeners here change nothing beyond the pane: stop and submit are
 * emitted as SubagentPaneEvent for the root's side to act on. The message field is made during
 * render when absent, and the scroll jumps to the end when the followed session or message count
 * changes.
 */
#include "app/src/views/subagent/subagent_pane.h"

#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/conversation/pulse_indicator.h"
#include "app/src/views/stop_button.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// Makes the message field on the pane's first frame after it was let go.
void ensure_field(SubagentPane& pane, ui::Window& window, ui::Context<SubagentPane>& cx) {
  // An existing field is kept from frame to frame, which preserves the text typed into it and its
  // one subscription.
  if (pane.field) return;
  auto made = new_subagent_message_field(cx.app());
  auto events =
      cx.subscribe_in(made, window,
                      [](SubagentPane&, const ui::Entity<TextField>&, const TextFieldEvent& e,
                         ui::Window&, ui::Context<SubagentPane>& x) {
                        // Other events of the field are ignored; a submit is passed on untrimmed,
                        // and the root's side trims it and drops blank ones.
                        if (e.kind == TextFieldEvent::Submitted)
                          x.emit(SubagentPaneEvent{SubagentMessageSubmitted{e.text}});
                      });
  // The handle is moved only after subscribing, since the subscription needs it. Both are stored
  // together, so one reset lets go of both.
  pane.field = SubagentField{std::move(made), std::move(events)};
}

}  // namespace

ui::AnyElement SubagentPane::render(ui::Window& window, ui::Context<SubagentPane>& cx) {
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  std::vector<ui::AnyElement> extra;
  if (shown.running) {
    // The id is copied into the listener, so a press names the session this button was drawn for
    // even if `shown` has been replaced since.
    auto stop = [id = shown.session_id](SubagentPane&, const auto&, ui::Window&,
                                        ui::Context<SubagentPane>& x) {
      x.emit(SubagentPaneEvent{TaskStopPressed{id}});
    };
    extra.push_back(accessible_control(danger_stop_button("subagent-stop", 28, 7, c), *controls, cx,
                                       c, {"subagent-stop", "Stop the subagent", 700}, stop));
  }

  const auto followed = std::pair{shown.session_id, shown.message_count};
  // Going from 4 messages to 5 jumps to the end, as does another session with the same count, or
  // the first draw, when `seen` is empty. Text growing within a message changes neither value, so
  // someone who has scrolled up is left in place.
  if (seen != followed) {
    seen = followed;
    // The new rows are not laid out yet, so their bottom is unknown; a distance far beyond the
    // content stands in for it.
    scroll.set_offset(ui::Point{ui::px(0), ui::px(-1e9f)});
    // `seen` was updated above, so the extra frame compares equal and does not ask for another.
    window.request_animation_frame();
  }

  std::vector<ui::AnyElement> content;
  if (shown.brief) content.push_back(std::move(*shown.brief));
  // A moved-from optional still has a value, so without the reset a later render would push an
  // emptied element. The rows are cleared below for the same reason.
  shown.brief.reset();
  if (shown.model)
    content.push_back(ui::div()
                          .flex()
                          .flex_row()
                          .gap(ui::px(6))
                          .text_size(c.text_size(14))
                          .child(ui::div().text_color(c.muted_text).child(ui::text("Model")))
                          .child(ui::div().text_color(c.text).child(ui::text(*shown.model))));
  for (auto& row : shown.rows) content.push_back(std::move(row));
  shown.rows.clear();
  // "Loading…" only while its messages are on their way: a session the engine answered with
  // none (a subagent that has written nothing yet) says so, and takes its messages as they come.
  if (shown.message_count == 0)
    content.push_back(ui::div()
                          .id(shown.loading ? "subagent-loading" : "subagent-empty")
                          .text_color(c.muted_text)
                          .child(ui::text(shown.loading ? "Loading…" : "No messages yet.")));
  // Pushed last so that the pulse sits under the newest row, at the end the scroll follows.
  if (shown.running) content.push_back(render_pulse_indicator("subagent-spinner", c));

  // Must run before the tree below is built, which dereferences `field` without checking it.
  ensure_field(*this, window, cx);
  // A click anywhere in the composer box focuses the field. The check covers a field dropped
  // between the draw and the click.
  auto focus = [](SubagentPane& p, const auto&, ui::Window& w, ui::Context<SubagentPane>&) {
    if (p.field) focus_text_field(p.field->field, w);
  };
  // The body's zero minimum height lets it shrink below its content, so it scrolls and the header
  // and composer keep their places.
  return ui::div()
      .flex()
      .flex_col()
      .size_full()
      .child(render_pane_header(*controls, true, shown.title, std::move(extra), c, cx))
      .child(ui::div()
                 .id("subagent-body")
                 .flex_1()
                 .min_h(ui::px(0))
                 .overflow_y_scroll()
                 .track_scroll(scroll)
                 .text_size(c.text_size(14))
                 .line_height(ui::relative(1.55f))
                 .child(ui::div()
                            .flex()
                            .flex_col()
                            .gap(ui::px(16))
                            .pt(ui::px(16))
                            .px(ui::px(20))
                            .pb(ui::px(24))
                            .children(std::move(content))))
      .child(ui::div()
                 .id("subagent-composer")
                 .mt(ui::px(6))
                 .mx(ui::px(16))
                 .mb(ui::px(14))
                 .py(ui::px(10))
                 .px(ui::px(14))
                 .rounded(ui::px(14))
                 .border_1()
                 .border_color(c.border)
                 .bg(c.surface_raised)
                 .text_size(c.text_size(14))
                 .on_click(cx.listener(focus))
                 .child(accessible_text_field(*controls, cx.app(), c,
                                              {"subagent-message", "Message the subagent", 704},
                                              field->field)));
}

}  // namespace app
