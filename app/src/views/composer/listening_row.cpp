#include "app/src/views/composer/listening_row.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/dictation/dictation_run.h"
#include "app/src/views/accessible.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <chrono>

namespace app {

std::string elapsed_text(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

std::string listening_text(std::int64_t seconds, const std::optional<std::string>& live) {
  if (!live || live->empty()) return fmt::format("Listening… {}", elapsed_text(seconds));
  return fmt::format("Listening… {} · {}", elapsed_text(seconds), *live);
}

ui::AnyElement render_listening_row(Root& root, ui::Context<Root>& cx, const ViewColors& c) {
  const auto& started = root.dictation->started;
  const std::int64_t seconds =
      started ? std::chrono::duration_cast<std::chrono::seconds>(cx.app().now() - *started).count()
              : 0;
  auto stop = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    run_root_command(r, command::StopDictation{}, w, x);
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
                            .child(ui::text(listening_text(seconds, root.model.dictation.error)))))
      .child(accessible_control(ui::div()
                                    .id("dictation-stop")
                                    .px(ui::rems(0.5f))
                                    .py(ui::px(2))
                                    .rounded(ui::px(6))
                                    .cursor_pointer()
                                    .bg(c.hover_overlay)
                                    .text_color(c.text)
                                    .child(ui::text("Stop")),
                                root, cx, c, {"dictation-stop", "Stop dictation", 600}, stop));
}

}  // namespace app
