/*
 * Builds the window's element tree anew for each frame. render_root first resets the per-frame
 * records, then derives theme and colours, and returns early with just the intro while that plays.
 * Otherwise it attaches the listeners, settles pending focus requests, and adds children from the
 * bottom layer to the top: columns, search card, floating folder field, overlays, lightbox, the
 * intro's leave layer and the timing probe. Since later children paint over earlier ones, the
 * order of the child calls is the stacking order. Optional parts that return nothing add no child.
 */
#include "app/src/views/root_view.h"

#include "app/src/core/frame_timing.h"
#include "app/src/core/picture_messages.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/save_state.h"
#include "app/src/model/keymap.h"
#include "app/src/settings/theme.h"
#include "app/src/terminal/terminal_state.h"
#include "app/src/views/a11y_frame.h"
#include "app/src/views/accessible.h"
#include "app/src/views/banners/engine_banner.h"
#include "app/src/views/banners/notice_toast.h"
#include "app/src/views/banners/rewind_bar.h"
#include "app/src/views/banners/session_banner.h"
#include "app/src/views/browser/browser_pane.h"
#include "app/src/views/composer/composer.h"
#include "app/src/views/composer/composer_field.h"
#include "app/src/views/controls.h"
#include "app/src/views/conversation/transcript.h"
#include "app/src/views/conversation/transcript_scroll.h"
#include "app/src/views/folder/open_folder.h"
#include "app/src/views/header/conversation_header.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/views/header/root_keys.h"
#include "app/src/views/header/side_pane_slot.h"
#include "app/src/views/intro/intro.h"
#include "app/src/views/markdown/markdown_actions.h"
#include "app/src/views/media/lightbox.h"
#include "app/src/views/overlays/overlays.h"
#include "app/src/views/palette/palette_commands.h"
#include "app/src/views/rail/rail.h"
#include "app/src/views/sidebar/search_card.h"
#include "app/src/views/sidebar/sidebar.h"
#include "app/src/views/split/split_view.h"
#include "app/src/views/suggest/start_screen.h"
#include "app/src/views/update/update_banner.h"
#include "app/src/views/view_colors.h"
#include "app/src/widgets/selectable_text/selection_registry.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

// Every action of the key table that names its command runs it through the one door; an action
// with nothing to run now leaves its keys to the next handler.
ui::Div key_command_listeners(ui::Div frame, ui::Context<Root>& cx) {
  // Rows without a command are skipped, so their actions get no listener here. For the others only
  // the row's command maker is copied into the listener, which calls it with the model as it is
  // when the key is pressed.
  for (const KeyCommand& row : key_commands()) {
    if (row.command == nullptr) continue;
    std::move(frame).on_action_named(
        row.action, cx.listener([make = row.command](Root& r, const ui::Action&, ui::Window& w,
                                                     ui::Context<Root>& c) {
          std::optional<RootCommand> command = make(r.model);
          if (!command) return c.propagate();
          run_root_command(r, std::move(*command), w, c);
        }));
  }
  return frame;
}

}  // namespace

// The begin and prune calls have to come before any element is made, since the views built further
// down register themselves with this frame's selection, accessibility and time label records.
ui::AnyElement render_root(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  begin_frame_timing(root);
  begin_selection_frame(window);
  prune_pictures_for_frame(root, cx);
  begin_root_a11y_frame(root, window);
  // The time labels the frame shows note themselves as it is made.
  *root.view.time_labels = {};
  // Worked out before the intro check because the timing probe in the intro's early return needs
  // the colours too.
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const RenderStyle style = derive_render_style(theme);
  const ViewColors c = view_colors(style, theme);
  // While the intro plays it is the whole window.
  if (auto intro = render_intro_if_playing(root, window, cx))
    return root_a11y_hooks(ui::div().id("root").size_full(), root, cx)
        .child(std::move(*intro))
        .child(frame_timing_probe(root, {c.background, c.border_subtle, c.muted_text}));
  ui::Div frame = ui::div()
                      .id("root")
                      .key_context("Root")
                      .size_full()
                      .flex()
                      .flex_row()
                      .bg(c.background)
                      .font_family(std::string(style.ui_font))
                      .text_size(ui::px(theme.font_size))
                      .text_color(c.text);
  // The child is handed a weak handle to the root entity, so an element in the tree does not keep
  // the root alive.
  std::move(frame).child(root_selection_listeners(cx.weak_entity()));
  // Makes the root element itself a focus target. The focus calls below rely on it: with the
  // handle on no element, the keys bound to the "Root" context would have nowhere to arrive.
  std::move(frame).track_focus(root.view.composer.root_focus);
  // The listener helpers each take the frame and give it back. Dropping one of these assignments
  // would leave a moved-from frame for the next step.
  frame = key_command_listeners(std::move(frame), cx);
  frame = composer_root_listeners(std::move(frame), root, cx);
  frame = root_key_listeners(std::move(frame), cx);
  frame = transcript_key_listeners(std::move(frame), cx);
  frame = root_a11y_hooks(std::move(frame), root, cx);
  // std::exchange reads the request and clears it in one step, so it is honoured once; left set,
  // it would pull the keyboard back to the root on every frame. The intro's early return sits
  // above this, so a request made while the intro plays waits for the first full frame.
  if (std::exchange(root.view.composer.root_focus_requested, false))
    root.view.composer.root_focus.focus(window);
  // The exchange stands first in the condition on purpose: the request is cleared even if the
  // right pane is not the terminal, and so cannot steal the focus when the terminal is shown
  // later. Coming after the root's request, the terminal's wins when both are set.
  if (std::exchange(root.terminal->focus_requested, false) && root.model.panes.right == "terminal")
    root.terminal->focus.focus(window);
  // A hidden terminal gives the keyboard back to the window, whose keys would else reach nothing.
  if (root.model.panes.right != "terminal" && root.terminal->focus.is_focused(window))
    root.view.composer.root_focus.focus(window);
  // Runs after the focus rules above, so what the palette asks for is applied last.
  apply_palette_requests(root, window, cx);
  // The width decides two things that must agree: above 0 the sidebar is drawn, at 0 or less it is
  // left out and the folder field is offered over the window further down. Both tests use this one
  // value so that the field cannot appear in both places.
  const WindowColumns columns = drawn_columns(root, window);
  if (columns.sidebar > 0) std::move(frame).child(render_sidebar(root, window, cx, c));
  // The centre column stacks header, content, bars, notice and composer from top to bottom. The
  // content is either the start screen or the transcript, never both. A least width of 0 without
  // the split view lets the column shrink below its content's natural width, as in CSS flexbox.
  std::move(frame).child(ui::div()
                             .id("main")
                             .flex()
                             .flex_col()
                             .flex_1()
                             // Beside the split view the transcript keeps its least width and
                             // the split view takes what is left of the centre.
                             .min_w(ui::px(split_view_shown(root.model) ? kTranscriptMinWidth : 0))
                             .h_full()
                             .child(render_conversation_header(root, window, cx, c))
                             .child(start_screen_shown(root)
                                        ? render_start_screen(root, window, cx, c)
                                        : render_transcript_frame(root, window, cx, c))
                             .child(render_rewind_bar(root, cx, c))
                             .child(render_engine_banner(root, c))
                             .child(render_session_banner(root, cx, c))
                             .when_some(render_update_banner(root, window, cx, c),
                                        [](ui::Div d, ui::AnyElement banner) {
                                          return std::move(d).child(std::move(banner));
                                        })
                             .child(render_notice(root, cx, c))
                             .child(render_composer(root, window, cx, c)));

  // Split view, side pane and rail join the row after the main column, so they stand to its right
  // in this order.
  if (auto split = render_split_view(root, window, cx, c))
    std::move(frame).child(std::move(*split));
  if (auto pane = render_side_pane_slot(root, c, window, cx))
    std::move(frame).child(std::move(*pane));

  if (auto rail = render_rail(root, window, cx, c, theme)) std::move(frame).child(std::move(*rail));
  // Called on every full frame once the columns are built, whether or not a pane was drawn.
  hide_browser_page_unless_shown(root);

  // Over every column: its backdrop dims the whole window, the rail too.
  if (auto card = render_search_card(root, c, window, cx)) std::move(frame).child(std::move(*card));
  // The typed-path field lives in the sidebar; while that has no room, it floats where it would be.
  if (columns.sidebar <= 0)
    if (auto folder = render_folder_field_over_window(root, c, cx))
      std::move(frame).child(std::move(*folder));

  // Added after the columns, the search card and the folder field, so that an open dialog lies
  // above all of them.
  std::move(frame).children(render_overlays(root, window, cx));

  // An open picture covers the whole window whichever columns are drawn beneath it.
  if (auto lightbox = render_lightbox(root, window, cx, c))
    std::move(frame).child(std::move(*lightbox));

  // Comes after the lightbox, so the intro's last layer also covers an open picture.
  if (auto leave = render_intro_leave(root, window, cx)) std::move(frame).child(std::move(*leave));
  // The probe is the last child here and in the intro branch, which keeps its readout on top in
  // both.
  return std::move(frame).child(
      frame_timing_probe(root, {c.background, c.border_subtle, c.muted_text}));
}

}  // namespace app
