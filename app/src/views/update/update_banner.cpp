/*
 * Builds the banner that tells of an update, from the status in the model. render_update_banner
 * first decides whether there is anything to show, then puts together the text column, the badge
 * and the buttons that suit the status. The colour follows from whether the update failed, and one
 * tone is used for frame, badge, progress bar and main button. Presses go on to the window's
 * commands, to run_update_action or to the system's browser; the status itself is not changed
 * here.
 */
#include "app/src/views/update/update_banner.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/update/updates_state.h"
#include "app/src/views/accessible.h"
#include "app/src/views/banners/banner_strip.h"
#include "app/src/views/update/update_commands.h"
#include "app/src/views/update/update_texts.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

// A primary button is filled with the tone and fades a little under the pointer; any other is
// plain muted text that gains a background. The caller adds the press, so this is only the look.
ui::Div update_banner_button(const std::string& id, const std::string& label, bool primary,
                             ui::Rgba tone, const ViewColors& c) {
  return ui::div()
      .id(id)
      .flex()
      .flex_none()
      .items_center()
      .px(ui::px(12))
      .py(ui::px(4))
      .rounded(ui::px(8))
      .text_size(c.text_size(12))
      .font_weight(ui::FontWeight::Medium)
      .cursor_pointer()
      .when(primary,
            [&](ui::Div d) {
              return std::move(d).bg(tone).text_color(c.background).hover([](auto s) {
                return std::move(s).opacity(0.85f);
              });
            })
      .when(!primary,
            [&](ui::Div d) {
              return std::move(d)
                  .text_color(c.muted_text)
                  .hover([h = c.hover_overlay, t = c.text](auto s) {
                    return std::move(s).bg(h).text_color(t);
                  });
            })
      .child(ui::text(label));
}

// The filled part is a share of the track's width: 40 gives 0.4. Values over 100 are held at 100,
// so the fill cannot run past the track.
ui::Div progress_bar(std::uint8_t percent, ui::Rgba tone) {
  return ui::div()
      .id("update-progress")
      .w_full()
      .h(ui::px(4))
      .mt(ui::px(4))
      .rounded_full()
      .bg(tone.opacity(0.18f))
      .child(ui::div().h_full().rounded_full().bg(tone).w(
          ui::relative(std::min<float>(percent, 100) / 100.0f)));
}

}  // namespace

std::optional<ui::AnyElement> render_update_banner(Root& root, ui::Window&, ui::Context<Root>& cx,
                                                   const ViewColors& c) {
  const UpdateStatus& s = root.model.update;
  // Whether the tracker holds a release. The test for showing the banner and the choice of main
  // action both get this same value, so they judge one state.
  const bool kept = root.updates->tracker.release.has_value();
  // No element at all when there is nothing to tell, rather than an empty row.
  if (!update_banner_shown(s, kept)) return std::nullopt;
  const bool failed = s.status == UpdateState::Error;
  const ui::Rgba tone = failed ? c.danger : c.accent;
  const std::string title = update_banner_title(s);
  // Optional: without a detail the "update-notes" line is left out and the title stands alone.
  const auto detail = update_banner_detail(s);

  ui::Div text = ui::div()
                     .flex()
                     .flex_col()
                     .gap(ui::px(2))
                     .flex_1()
                     .min_w(ui::px(0))
                     .child(ui::div()
                                .id("update-title")
                                .font_weight(ui::FontWeight::Medium)
                                .text_color(c.text)
                                .child(ui::text(title)))
                     .when_some(detail, [&](ui::Div d, const std::string& line) {
                       return std::move(d).child(ui::div()
                                                     .id("update-notes")
                                                     .text_size(c.text_size(12))
                                                     .line_height(ui::relative(1.45f))
                                                     .text_color(failed ? c.text : c.muted_text)
                                                     .child(ui::text(line)));
                     });
  // Left out after a failure, where the detail line speaks of the error instead.
  if (!failed && s.manual)
    std::move(text).child(ui::div()
                              .id("update-manual")
                              .text_size(c.text_size(11.5f))
                              .text_color(c.faint_text)
                              .child(ui::text(*s.manual)));
  // Until a first figure is known the bar is drawn empty, at 0.
  if (s.status == UpdateState::Downloading)
    std::move(text).child(progress_bar(s.progress.value_or(0), tone));

  ui::Div banner = accessible_region(banner_frame("update-banner", tone, c, 720), root,
                                     {"update-banner", title, 460, "status"})
                       .child(ui::div()
                                  .flex()
                                  .flex_none()
                                  .items_center()
                                  .justify_center()
                                  .size(ui::px(18))
                                  .rounded_full()
                                  .bg(tone)
                                  .text_size(ui::px(11))
                                  .font_weight(ui::FontWeight::Bold)
                                  .text_color(c.background)
                                  .child(ui::text(failed ? "!" : "\u2191")))
                       .child(std::move(text));

  // Offered only after a failure, and only when the update is installable and has an address to
  // open; the main action below may still join it.
  if (failed && s.installable && s.url)
    std::move(banner).child(
        update_banner_button("update-download", "Download", false, tone, c)
            .on_click(
                cx.listener([url = *s.url](Root&, const auto&, ui::Window&, ui::Context<Root>& cx) {
                  // The address was copied into the handler because `s` refers to the model, which
                  // can change before the press.
                  cx.app().open_url(url);
                })));
  // There is no "Later" while a download runs. Available, Ready and Error have it, so a download
  // at 40 percent shows the bar without this button.
  const bool later = s.status == UpdateState::Available || s.status == UpdateState::Ready || failed;
  if (later)
    std::move(banner).child(
        accessible_control(update_banner_button("update-later", "Later", false, tone, c), root, cx,
                           c, {"update-later", "Remind me later", 460},
                           [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
                             run_root_command(r, command::DismissUpdateBanner{}, w, cx);
                           }));
  // The action gives the button its id and label, and with none there is no button. The label is
  // also its accessible name.
  if (auto action = update_main_action(s, kept))
    std::move(banner).child(
        accessible_control(update_banner_button(action->banner_id, action->label, true, tone, c),
                           root, cx, c, {action->banner_id, action->label, 461},
                           [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
                             // The press is not handed the action drawn: run_update_action has
                             // only the root to go by, as it is at that moment.
                             run_update_action(r, w, cx);
                           }));
  return banner_row(std::move(banner));
}

}  // namespace app
