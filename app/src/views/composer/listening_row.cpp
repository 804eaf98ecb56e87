/*
 * Draws the listening row from what the root last put in `shown`, working out the elapsed time
 * afresh at each render, and reports a press of Stop as an event instead of ending the dictation
 * itself.
 */
#include "app/src/views/composer/listening_row.h"

#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/view_colors.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <chrono>

namespace app {

std::string elapsed_text(std::int64_t seconds) {
  // A negative count reads "0:00". Minutes are not folded into hours: 3725 seconds gives 3725 / 60
  // = 62 and 3725 % 60 = 5, so "62:05".
  if (seconds < 0) seconds = 0;
  return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

std::string listening_text(std::int64_t seconds, const std::optional<std::string>& live) {
  // An empty notice is treated like a missing one, so the row never ends in a separator with
  // nothing after it.
  if (!live || live->empty()) return fmt::format("Listening… {}", elapsed_text(seconds));
  return fmt::format("Listening… {} · {}", elapsed_text(seconds), *live);
}

ui::AnyElement ListeningRow::render(ui::Window& window, ui::Context<ListeningRow>& cx) {
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  // The cast drops the fraction, so 59.9 seconds still reads "0:59". With no start time the row
  // shows "0:00".
  const std::int64_t seconds =
      shown.started
          ? std::chrono::duration_cast<std::chrono::seconds>(cx.app().now() - *shown.started)
                .count()
          : 0;
  // The row knows nothing of the root. The handler given to `own_view` in `render_listening_row`
  // receives this event and runs StopDictation.
  auto stop = [](ListeningRow&, const auto&, ui::Window&, ui::Context<ListeningRow>& x) {
    x.emit(DictationStopPressed{});
  };
  return ui::div()
      .id("dictation-listening")
      .flex()
      .items_center()
      .justify_between()
      .gap(ui::rems(0.5f))
      .px(ui::rems(0.5f))
      .pb(ui::px(6))
      .text_size(c.text_size(12))
      .line_height(ui::px(15))
      .child(ui::div()
                 .flex()
                 .items_center()
                 .gap(ui::rems(0.5f))
                 .child(ui::div().size(ui::px(8)).rounded_full().bg(c.accent))
                 .child(ui::div()
                            .text_color(c.muted_text)
                            .child(ui::text(listening_text(seconds, shown.live)))))
      .child(accessible_control(ui::div()
                                    .id("dictation-stop")
                                    .px(ui::rems(0.5f))
                                    .py(ui::px(2))
                                    .rounded(ui::px(6))
                                    .cursor_pointer()
                                    .bg(c.hover_overlay)
                                    .text_color(c.text)
                                    .child(ui::text("Stop")),
                                *controls, cx, c, {"dictation-stop", "Stop dictation", 600}, stop));
}

}  // namespace app
