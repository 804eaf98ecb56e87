/*
 * Builds the button rows that message_row.cpp puts under a stored message that is not queued. Both
 * builders return a list of no or one element, which the row appends as its children. Presses take
 * two paths: copying writes the message's joined text to the clipboard and marks the button's id
 * in the view state, while fork, rewind and retry go through run_root_command. Visibility hangs on
 * two shared names: the hover group "message-" plus the message id, and button ids that end in
 * "-message-" plus that same id.
 */
#include "app/src/views/conversation/message_actions.h"

#include "app/src/core/composer_commands.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/running_state.h"
#include "app/src/model/step_lookups.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/markdown/markdown_actions.h"
#include "app/src/views/markdown/markdown_render.h"
#include "app/src/views/time_label.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// Must equal the group name the message's row sets on itself in message_row.cpp; with another
// name, hovering over the row would no longer reveal the buttons.
std::string group_of(const TranscriptMessage& message) { return "message-" + message.id; }

// Copies the text and has the button show it was copied for a moment.
auto copy_on_click(std::string id, std::string text) {
  // The closure owns its id and text, since the press comes after the frame that built the button.
  return [id = std::move(id), text = std::move(text)](Root& r, const auto&, ui::Window& window,
                                                      ui::Context<Root>& cx) {
    // An empty text still goes to the clipboard call, but the button is not marked, so no check
    // mark claims that something was copied.
    copy_to_clipboard(r, text, window);
    if (!text.empty()) mark_copied(r, id, cx);
    refresh_state(r);
    cx.notify();
  };
}

// The view state holds one marked id at a time, so marking another button takes the check mark off
// this one.
bool copied(const Root& root, const std::string& id) { return root.view.copied_block.group == id; }

// The keyboard is on one of the message's buttons: they show as under the pointer.
bool keyboard_on(const Root& root, const TranscriptMessage& message) {
  // Compares the end of the focused control's id, so one test covers copy, fork, rewind and retry:
  // for message "m7", "fork-message-m7" matches and "fork-message-m17" does not. A new button here
  // needs an id of that form, or it stays invisible while focused.
  const std::optional<std::string> focused = keyboard_focus(root);
  return focused && focused->ends_with("-message-" + message.id);
}

// A button holding one glyph that runs a command; its refusal shows as a notice.
ui::AnyElement glyph_button(Root& root, std::string id, std::string label, std::string_view glyph,
                            RootCommand command, const ViewColors& c, ui::Context<Root>& cx) {
  auto run = [command = std::move(command)](Root& r, const auto&, ui::Window& window,
                                            ui::Context<Root>& cx) {
    run_root_command(r, command, window, cx);
  };
  // Takes its copy of the id before the next statement moves the id into the button; swapping the
  // two would leave the control with a moved-from name.
  const ControlInfo info{id, std::move(label), 400};
  return accessible_control(round_action_button(std::move(id), 26, c)
                                .text_size(ui::px(14))
                                .child(ui::text(std::string(glyph))),
                            root, cx, c, info, run);
}

// A turn of the active session runs and this is its last message: the answer is still coming.
bool still_answering(const AppModel& model, const TranscriptMessage& message) {
  // The checks run in order: the session id is tested before it is dereferenced, and the
  // transcript for being empty before back() is read.
  return model.active_session_id && session_is_running(model, *model.active_session_id) &&
         !model.transcript.empty() && model.transcript.back().id == message.id;
}

}  // namespace

// Walks the parts once and skips those that are not text. The separator goes in only when
// something is already written, so the parts "A", a tool call, "" and "B" give "A", a blank line,
// then "B", with no blank line at either end.
std::string message_copy_text(const TranscriptMessage& message) {
  std::string out;
  for (const TranscriptPart& part : message.parts) {
    const auto* text = std::get_if<TextPart>(&part);
    if (!text || text->text.empty()) continue;
    if (!out.empty()) out += "\n\n";
    out += text->text;
  }
  return out;
}

std::vector<ui::AnyElement> user_message_actions(Root& root, const TranscriptMessage& message,
                                                 ui::Context<Root>& cx, const ViewColors& c) {
  std::vector<ui::AnyElement> out;
  // Hidden buttons are drawn at opacity 0 instead of being left out, so the row keeps its height
  // and nothing below moves when the pointer enters the message.
  out.push_back(ui::div()
                    .flex()
                    .mt(ui::px(5))
                    .opacity(keyboard_on(root, message) ? 1 : 0)
                    .group_hover(group_of(message), [](auto s) { return s.opacity(1); })
                    .child(copy_button(root, "copy-message-" + message.id,
                                       message_copy_text(message), "Copy message", c, cx))
                    .child(glyph_button(root, "fork-message-" + message.id, "Fork from here",
                                        "\u2442", command::ForkSession{message.id}, c, cx))
                    .child(glyph_button(root, "rewind-message-" + message.id, "Rewind to here",
                                        "\u21b6", command::Rewind{message.id}, c, cx)));
  return out;
}

std::vector<ui::AnyElement> assistant_message_footer(Root& root, const TranscriptMessage& message,
                                                     ui::Context<Root>& cx, const ViewColors& c) {
  // Asks only whether a text part exists, not whether it holds anything: an answer with one empty
  // text part still gets a footer.
  const bool has_text = std::ranges::any_of(
      message.parts, [](const TranscriptPart& p) { return std::holds_alternative<TextPart>(p); });
  std::vector<ui::AnyElement> out;
  // An empty list adds no child to the row, so an answer still being written, or one made of steps
  // alone, takes no room for a footer.
  if (!has_text || still_answering(root.model, message)) return out;
  // One id serves as the element's id, the control's name and the key of the copied mark; all
  // three must agree for the check mark to show on this button.
  const std::string copy_id = "copy-message-" + message.id;
  // The retry command carries no message id, so its button may stand only under the reply that
  // last_reply_id picks.
  const bool retry_target = last_reply_id(root.model) == message.id;
  auto retry = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    run_root_command(r, command::Retry{}, window, cx);
  };
  const auto small_icon = [&](Icon which) { return icon(which, 13, c.faint_text); };
  out.push_back(ui::div()
                    .flex()
                    .items_center()
                    .gap(ui::px(2))
                    .mt(ui::px(6))
                    .text_size(c.text_size(11))
                    .text_color(c.faint_text)
                    .when(!retry_target && !keyboard_on(root, message),
                          [&](ui::Div d) {
                            // Applies to answers that are neither the retry target nor under
                            // keyboard focus; the space stays reserved while the footer is
                            // transparent.
                            return std::move(d).opacity(0).group_hover(
                                group_of(message), [](auto s) { return s.opacity(1); });
                          })
                    .child(accessible_control(
                        round_action_button(copy_id, 24, c)
                            .child(small_icon(copied(root, copy_id) ? Icon::Check : Icon::Copy)),
                        root, cx, c, {copy_id, "Copy message", 400},
                        copy_on_click(copy_id, message_copy_text(message))))
                    .when(retry_target,
                          [&](ui::Div d) {
                            return std::move(d).child(accessible_control(
                                round_action_button("retry-message-" + message.id, 24, c)
                                    .flex_none()
                                    .child(small_icon(Icon::RotateCcw)),
                                root, cx, c, {"retry-message-" + message.id, "Retry", 400}, retry));
                          })
                    .when(message.time > 0, [&](ui::Div d) {
                      // Reached only for a time above 0; at 0 the footer ends with its buttons.
                      return std::move(d).child(ui::div().ml(ui::px(3)).child(
                          ui::text(shown_time_label(root, message.time, cx))));
                    }));
  return out;
}

}  // namespace app
