/*
 * Shows how many messages are rewound, with an Undo control and a note on what the rewind leaves
 * in place. Both counts are read from the model at each render. Pressing Undo dispatches the
 * command, reports an error as a notice, then refreshes the state and asks for a redraw; the bar
 * is gone once the message count is 0.
 */
#include "app/src/views/banners/rewind_bar.h"

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/accessible.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

// A count of 1 gives "Rewound 1 message" and 3 gives "Rewound 3 messages"; the bar returns before
// asking for 0.
std::string rewind_summary(std::uint64_t messages) {
  return messages == 1 ? "Rewound 1 message" : fmt::format("Rewound {} messages", messages);
}

std::string rewind_note(std::uint64_t commands) {
  // The empty string tells the bar to leave the note out altogether.
  if (commands == 0) return "";
  if (commands == 1)
    return "File edits are undone. The command those messages ran is not: a git commit, an "
           "install or files a script wrote stay.";
  return fmt::format(
      "File edits are undone. The {} commands those messages ran are not: git commits, installs "
      "and files scripts wrote stay.",
      commands);
}

ui::AnyElement render_rewind_bar(Root& root, ui::Context<Root>& cx, const ViewColors& c) {
  const std::uint64_t messages = root.model.reverted_messages;
  if (messages == 0) return ui::div();
  // The event parameter is generic because accessible_control calls this same handler for a click
  // and for the keyboard's Activate action. It captures nothing and takes the root as an argument,
  // since it runs after this render has returned.
  auto undo = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    const json::Value answer = dispatch_command(r, command::UndoRewind{}, window, cx);
    if (auto error = result_error(answer)) show_notice(r, "Could not undo: " + *error, cx);
    // Done after a failed undo too, so the redraw rests on refreshed state and not on the
    // assumption that the command worked.
    refresh_state(r);
    cx.notify();
  };
  const std::string note = rewind_note(root.model.reverted_steps);
  return ui::div()
      .flex()
      .flex_col()
      .flex_shrink_0()
      .items_center()
      .gap(ui::px(2))
      .px(ui::px(24))
      .pb(ui::px(6))
      .child(ui::div()
                 .id("rewind-bar")
                 .flex()
                 .items_center()
                 .gap(ui::px(6))
                 .text_size(c.text_size(12))
                 .text_color(c.muted_text)
                 .child(ui::text("↶ " + rewind_summary(messages)))
                 .child(ui::text("·"))
                 .child(accessible_control(
                     ui::div()
                         .id("rewind-undo")
                         .px(ui::px(8))
                         .py(ui::px(2))
                         .rounded(ui::px(6))
                         .text_color(c.accent)
                         .font_weight(ui::FontWeight::Medium)
                         .cursor_pointer()
                         .hover([h = c.hover_overlay](auto s) { return s.bg(h); })
                         .child(ui::text("Undo")),
                     root, cx, c, {"rewind-undo", "Undo", 400}, undo)))
      .when(!note.empty(), [&](ui::Div d) {
        return std::move(d).child(ui::div()
                                      .id("rewind-note")
                                      .max_w(ui::px(560))
                                      .text_size(c.text_size(11.5f))
                                      .text_color(c.muted_text)
                                      .child(ui::text(note)));
      });
}

}  // namespace app
