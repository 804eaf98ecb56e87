/*
 * Builds the message composer: a card with the attachments, the text field and its buttons, and
 * under it a footer with the pills, the context ring and the count of background commands. Each
 * call to render_composer builds the elements anew from the root's model and view state, and the
 * helpers above it each return one part. The listeners receive the root again at the time of the
 * event, so they act on its current state and not on the drawn one. Most presses run a root
 * command; dropped, pasted and picked files go to the attachment functions instead.
 */
#include "app/src/views/composer/composer.h"

#include "app/src/core/actions.h"
#include "app/src/core/notices.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/composer_text.h"
#include "app/src/model/running_state.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/cards/card_elements.h"
#include "app/src/views/composer/composer_field.h"
#include "app/src/views/composer/composer_paste.h"
#include "app/src/views/composer/dictation_commands.h"
#include "app/src/views/composer/pills.h"
#include "app/src/views/composer/progress_ring.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/media/attachment_chip.h"
#include "app/src/views/rail/rail.h"
#include "app/src/views/rail/usage_popover.h"
#include "app/src/views/stop_button.h"
#include "app/src/views/suggest/suggestion_popover.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace app {

namespace {

// The theme roles the composer draws with beyond the window's own.
struct ComposerColors {
  // Fills the card, and is also handed to the stop button, whose own background is the text
  // colour, so that the two contrast.
  ui::Rgba card;
  // Used faded in two places: at 0.6 for the card's edge while the field has the keyboard, and at
  // 0.5 for the send glyph when sending is not possible.
  ui::Rgba border_strong;
  // The single base colour of the background pill, whose border, fill and hover fill are the same
  // colour at different opacities.
  ui::Rgba info;
};

// Without an installed theme, one is made from default settings and the window's light or dark
// appearance, so the composer can be drawn either way. The colours are returned by value and do
// not depend on the local theme.
ComposerColors composer_colors(ui::Window& window, ui::Context<Root>& cx) {
  const Theme* installed = cx.app().try_global<Theme>();
  const Theme theme =
      installed ? *installed : make_theme(AppSettings{}, appearance_of(window.appearance()));
  return {theme.colors.surface, theme.colors.border_strong, theme.colors.blue};
}

// The card's edge: the accent while files are held over it, stronger while the field has the
// keyboard.
ui::Rgba card_border(const Root& root, bool focused, const ViewColors& c,
                     const ComposerColors& cc) {
  // Tested before focus, so a drag over the card shows the accent even when the field already has
  // the keyboard.
  if (root.view.composer.files_over) return c.accent;
  return focused ? cc.border_strong.opacity(0.6f) : c.border_subtle;
}

// The composer's icon buttons: 28 square, corner 6, a 17 px glyph.
IconButtonLook composer_look(Icon which, ui::Rgba tint, const ViewColors& c) {
  return {.size = 28,
          .radius = 6,
          .hover = c.hover_overlay,
          .icon = which,
          .icon_size = 17,
          .tint = tint};
}

// Two rows of 56 px chips with their gaps, and half of a third.
constexpr float kAttachmentRowsHeight = 2 + 56 + 8 + 56 + 8 + 28;

// Makes one chip per attachment, in list order. The height limit counts on the 2 px top padding
// and 8 px gap set in the chain below, so a change to either, or to the height of a chip, needs
// the same change in the constant.
ui::AnyElement attachment_row(Root& root, ui::Context<Root>& cx, const ViewColors& c) {
  std::vector<ui::AnyElement> chips;
  const auto& list = root.model.composer.attachments;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Attachment& a = list[i];
    // The element id and the remove action both use the position in the list, not the attachment
    // itself. After the first of three is removed, the next drawing numbers the other two 0 and 1,
    // with new closures to match. An attachment without a name shows the last part of its path:
    // "/tmp/shots/one.png" gives "one.png".
    ChipInput chip{fmt::format("attachment-{}", i),
                   a.mime,
                   a.name.empty() ? std::filesystem::path(a.path).filename().string() : a.name,
                   a.media,
                   a.path,
                   [i](Root& r, ui::Window& w, ui::Context<Root>& x) {
                     run_root_command(r, command::RemoveAttachment{i}, w, x);
                   },
                   false};
    chips.push_back(render_attachment_chip(root, std::move(chip), cx, c));
  }
  // Two rows and a half show at most, the rest scrolled to, so that many chips never push the
  // text field out of the window.
  return ui::div()
      .id("attachments")
      .flex()
      .flex_wrap()
      .items_center()
      .gap(ui::px(8))
      .px(ui::rems(0.25f))
      .pt(ui::px(2))
      .pb(ui::px(8))
      .max_h(ui::px(kAttachmentRowsHeight))
      .overflow_y_scroll()
      .children(std::move(chips));
}

// One place in the card holds one of three buttons. A running turn with an empty composer gives
// stop; a running turn with something written gives send, so a message can still go out during the
// turn; otherwise it is send, live or disabled.
ui::AnyElement send_or_stop(Root& root, ui::Context<Root>& cx, const ViewColors& c,
                            const ComposerColors& cc) {
  const AppModel& model = root.model;
  const bool empty = composer_is_empty(model.composer);
  const bool running = running_active_session(model).has_value();
  if (running && empty) {
    auto stop = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
      run_root_command(r, command::Stop{}, w, x);
    };
    return with_tooltip(
        accessible_control(
            stop_button("stop", {.size = 26, .radius = 9999}, cc.card, 2.5f).bg(c.text), root, cx,
            c, {"stop", "Stop generating", 601}, stop),
        tip_with_keys("Stop", "stop"), c);
  }
  // The stop case has already returned, so an empty composer here means that nothing is running.
  // With something written, a missing session alone does not disable the button: it takes a
  // missing session and an unset `root.blocking` together.
  const bool disabled = (empty && !running) || (!model.active_session_id && !root.blocking);
  // The disabled button is not wrapped in accessible_control, so it gets no press handler and no
  // entry as a control. It keeps the id, size and tooltip of the live one, and the layout does not
  // shift when the state changes.
  if (disabled)
    return with_tooltip(icon_button("send", {.size = 28,
                                             .icon = Icon::CornerDownLeft,
                                             .icon_size = 17,
                                             .tint = cc.border_strong.opacity(0.5f)})
                            .cursor(ui::CursorStyle::Arrow),
                        "Send message", c);
  auto send = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    run_root_command(r, command::SendComposer{}, w, x);
  };
  return with_tooltip(
      accessible_control(icon_button("send", composer_look(Icon::CornerDownLeft, c.text, c)), root,
                         cx, c, {"send", "Send message", 601}, send),
      "Send message", c);
}

// The same command starts and stops dictation, so the press needs no knowledge of the state it was
// drawn in. One string is both the tooltip and the accessible name, which keeps the two in step.
ui::AnyElement dictation_button(Root& root, ui::Context<Root>& cx, const ViewColors& c) {
  const bool active = root.model.dictation.active;
  auto toggle = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    run_root_command(r, command::ToggleDictation{}, w, x);
  };
  const std::string tip = active ? "Stop dictation" : "Dictate";
  return with_tooltip(
      accessible_control(
          icon_button("dictation", composer_look(Icon::Mic, active ? c.accent : c.text, c))
              .when(active, [&](ui::Div d) { return std::move(d).bg(c.accent.opacity(0.12f)); }),
          root, cx, c, {"dictation", tip, 600}, toggle),
      tip, c);
}

// Opens the dialog directly instead of running a root command, unlike the send and dictation
// buttons.
ui::AnyElement attach_button(Root& root, ui::Context<Root>& cx, const ViewColors& c) {
  auto attach = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    open_attach_dialog(r, w, x);
  };
  return with_tooltip(
      accessible_control(icon_button("attach", composer_look(Icon::Plus, c.text, c)), root, cx, c,
                         {"attach", "Add files or photos", 600}, attach),
      "Add files or photos", c);
}

// The share of the context window in use, as a ring; a press opens or closes the usage popover.
ui::AnyElement context_ring(Root& root, ui::Context<Root>& cx, const ViewColors& c,
                            const Theme& theme) {
  const UsageFigures& usage = root.model.usage;
  // The limit is turned into a floating-point number before dividing, since whole-number division
  // would give 0 for any use below the limit. A limit of 0 counts as 0% and avoids a division by
  // zero. With a limit of 200,000, a use of 50,000 gives 25, and 210,000 gives 105, cut to 100.
  const double window = static_cast<double>(usage.context_limit);
  const double used =
      window > 0 ? std::min(100.0, static_cast<double>(usage.context_tokens) / window * 100) : 0;
  // The open flag belongs to the rail's state, so the popover stays open across redraws of the
  // composer; this only flips it and asks for a redraw.
  auto press = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& x) {
    r.rail->usage_open = !r.rail->usage_open;
    x.notify();
  };
  // Only the text is rounded to a whole percent: at 12.5 the tip says 13% while the ring is drawn
  // at 12.5.
  const std::string tip = fmt::format("Context: {}% used", static_cast<int>(std::lround(used)));
  return ui::div()
      .relative()
      .flex_shrink_0()
      .child(with_tooltip(
          accessible_control(
              icon_button("context-ring", {.size = 28, .radius = 8, .hover = c.hover_overlay})
                  .child(progress_ring(static_cast<float>(used), c)),
              root, cx, c, {"context-ring", tip, 600}, press),
          tip, c))
      .when_some(render_usage_popover(root, cx, c, theme), add_child);
}

// Counts the tasks that meet all three conditions: a shell, still running, and in the background.
// Two such tasks beside a finished one give "2 background commands running". With none there is no
// pill at all, and the footer adds nothing in its place.
std::optional<ui::AnyElement> background_pill(Root& root, ui::Context<Root>& cx,
                                              const ViewColors& c, const ComposerColors& cc) {
  const auto& tasks = root.model.tasks;
  const auto count = std::count_if(tasks.begin(), tasks.end(), [](const TaskEntry& t) {
    return t.kind == TaskKind::Shell && t.status == TaskStatus::Running && t.background;
  });
  if (count == 0) return std::nullopt;
  const std::string label = count == 1 ? "1 background command running"
                                       : fmt::format("{} background commands running", count);
  auto show = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    run_root_command(r, command::ShowSidePane{"tasks"}, w, x);
  };
  // A local copy, because the hover closure keeps the colour after this call, while `cc` refers to
  // a value that lives only as long as the drawing of the composer.
  const ui::Rgba info = cc.info;
  return accessible_control(ui::div()
                                .id("background-pill")
                                .flex()
                                .flex_none()
                                .items_center()
                                .gap(ui::px(7))
                                .h(ui::px(26))
                                .px(ui::px(10))
                                .rounded_full()
                                .border_1()
                                .border_color(info.opacity(0.35f))
                                .bg(info.opacity(0.10f))
                                .hover([info](auto s) { return s.bg(info.opacity(0.18f)); })
                                .text_size(c.text_size(12.5f))
                                .font_weight(ui::FontWeight::Medium)
                                .text_color(info)
                                .cursor_pointer()
                                .child(icon(Icon::Terminal, 13, info))
                                .child(ui::div().whitespace_nowrap().child(ui::text(label))),
                            root, cx, c,
                            {"background-pill", label + ": show background tasks", 499}, show);
}

}  // namespace

// Puts the parts together from top to bottom: the listening row while dictating, the attachments
// if there are some, then the row with the field and its buttons. That row aligns its items to the
// bottom, so the buttons stay by the last line as the text grows. The text area grows to 240 px
// and scrolls from there.
ui::AnyElement render_composer(Root& root, ui::Window& window, ui::Context<Root>& cx,
                               const ViewColors& c) {
  const ComposerColors cc = composer_colors(window, cx);
  ui::AnyElement field = composer_field_element(root, window, cx);
  const bool focused = composer_field_focused(root, window);
  // Lets a press anywhere in the text area, its padding included, give the field the keyboard, not
  // only a press on the text.
  auto focus_field = [](Root& r, const ui::MouseDownEvent&, ui::Window& w, ui::Context<Root>&) {
    focus_composer_field(r, w);
  };
  return ui::div()
      .id("composer-column")
      .w_full()
      .max_w(ui::px(760))
      .mx_auto()
      .px(ui::px(20))
      .flex_shrink_0()
      .child(
          ui::div()
              .id("composer-card")
              .flex()
              .flex_col()
              .px(ui::px(7))
              .py(ui::px(6.5f))
              .rounded(ui::px(12))
              .border_1()
              .border_color(card_border(root, focused, c, cc))
              .bg(cc.card)
              .on_drop(cx.listener([](Root& r, const ui::FileDropEvent& e, ui::Window& w,
                                      ui::Context<Root>& x) { attach_paths(r, e.paths, w, x); }))
              .on_file_drag(cx.listener(
                  [](Root& r, const ui::FileDragOver& e, ui::Window&, ui::Context<Root>& x) {
                    // Stores the new state and compares it with the old one in a single step, so a
                    // stream of drag events over the card asks for a redraw only when the files
                    // enter or leave.
                    if (std::exchange(r.view.composer.files_over, e.over) != e.over) x.notify();
                  }))
              .relative()
              .when(root.model.dictation.active,
                    [&](ui::Div d) {
                      return std::move(d).child(render_listening_row(root, window, cx));
                    })
              // Beside the text area, not in it: the list floats above the card.
              .when(!root.model.composer.suggestions.empty(),
                    [&](ui::Div d) {
                      return std::move(d).child(
                          render_suggestion_popover(root, view_theme(window, cx), c, window, cx));
                    })
              .capture_action<text_field::Paste>(cx.listener(
                  [](Root& r, const text_field::Paste&, ui::Window& w, ui::Context<Root>& x) {
                    // A capture listener lets the key go on unless it stops it: the composer
                    // reads the clipboard once, for files, a picture or its field's text.
                    if (!composer_field_focused(r, w)) return;
                    // Reached only when the composer's field has the keyboard. In the other case
                    // the return above lets the paste travel on to whatever else handles it;
                    // stopping it before that check would swallow pastes meant for other fields.
                    x.stop_propagation();
                    paste_into_composer(r, w, x);
                  }))
              .when(!root.model.composer.attachments.empty(),
                    [&](ui::Div d) { return std::move(d).child(attachment_row(root, cx, c)); })
              .child(ui::div()
                         .flex()
                         .items_end()
                         .gap(ui::px(8))
                         .child(attach_button(root, cx, c))
                         .child(with_composer_suggestions(
                             ui::div()
                                 .id("composer")
                                 .flex_1()
                                 .flex_basis(ui::px(0))
                                 .min_w(ui::px(0))
                                 .cursor_text()
                                 .on_mouse_down(ui::MouseButton::Left, cx.listener(focus_field))
                                 // Keeps its scroll between frames; the field brings its
                                 // caret into view whenever the caret moves.
                                 .child(ui::div()
                                            .id("composer-scroll")
                                            .py(ui::px(3.5f))
                                            .max_h(ui::px(240))
                                            .overflow_y_scroll()
                                            .text_size(c.text_size(15))
                                            .line_height(ui::relative(1.4f))
                                            .text_color(c.text)
                                            .child(std::move(field)))
                                 .when(root.view.composer.field.has_value(),
                                       [&](ui::Div d) {
                                         // Added only once the field exists, since the focus
                                         // handle is read from it; dereferencing the empty
                                         // optional would be undefined.
                                         return accessible_field(
                                             std::move(d), root, c, {"composer", "Message", 500},
                                             root.view.composer.field->read(cx.app()).focus_handle);
                                       }),
                             root, cx))
                         .child(ui::div()
                                    .flex()
                                    .flex_shrink_0()
                                    .items_center()
                                    .gap(ui::px(4))
                                    .child(send_or_stop(root, cx, c, cc))
                                    .child(dictation_button(root, cx, c)))))
      // Where the pills do not fit on one line, the ring and the background pill go to a second
      // line at the right rather than cut a label.
      .child(ui::div()
                 .id("composer-footer")
                 .flex()
                 .flex_wrap()
                 .items_center()
                 .content_center()
                 .justify_between()
                 .gap(ui::rems(0.5f))
                 .min_h(ui::px(40))
                 .px(ui::px(8))
                 .child(render_composer_pills(root, window, cx, c))
                 .child(ui::div()
                            .flex()
                            .flex_none()
                            .ml_auto()
                            .items_center()
                            .gap(ui::px(8))
                            .child(context_ring(
                                root, cx, c,
                                theme_or_default(cx.app(), appearance_of(window.appearance()))))
                            .when_some(background_pill(root, cx, c, cc), add_child)));
}

}  // namespace app
