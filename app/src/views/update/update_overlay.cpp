#include "app/src/views/update/update_overlay.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/update/updates_state.h"
#include "app/src/views/accessible.h"
#include "app/src/views/elements.h"
#include "app/src/views/update/update_commands.h"
#include "app/src/views/update/update_texts.h"
#include "ui/src/ui.h"

namespace app {

namespace {}  // namespace

ui::Rgba update_status_colour(UpdateState state, const ViewColors& c) {
  switch (state) {
    case UpdateState::UpToDate: return c.success_text;
    case UpdateState::Available:
    case UpdateState::Downloading:
    case UpdateState::Ready: return c.accent;
    case UpdateState::Error: return c.error_text;
    default: return c.muted_text;
  }
}

ui::AnyElement updates_items(Root& root, const ViewColors& c, ui::Context<Root>& cx) {
  const UpdateStatus& s = root.model.update;
  const std::string line = update_status_text(s);
  const bool can_check = can_check_for_updates(s);

  ui::Div buttons = ui::div().flex().flex_row().items_center().gap(ui::rems(0.5f));
  if (auto action = update_main_action(s, root.updates->tracker.release.has_value()))
    std::move(buttons).child(
        accessible_control(dialog_button("update-dialog-install", action->label, true, c), root, cx,
                           c, {"update-dialog-install", action->label, 430},
                           [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
                             run_update_action(r, w, cx);
                           }));
  std::move(buttons).child(accessible_control(
      dialog_button("update-check", "Check for updates", false, c)
          .when(!can_check, [](ui::Div d) { return std::move(d).opacity(0.5f); }),
      root, cx, c, {"update-check", "Check for updates", 430},
      [can_check](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
        if (can_check) run_root_command(r, command::CheckForUpdates{std::nullopt}, w, cx);
      }));

  ui::Div body = ui::div()
                     .id("updates-items")
                     .flex()
                     .flex_col()
                     .gap(ui::rems(0.75f))
                     .px(ui::px(20))
                     .pb(ui::px(20))
                     .child(ui::div()
                                .id("update-row")
                                .flex()
                                .flex_row()
                                .items_center()
                                .justify_between()
                                .gap(ui::rems(0.75f))
                                .p(ui::px(12))
                                .rounded(ui::px(8))
                                .border_1()
                                .border_color(c.border)
                                .child(ui::div()
                                           .flex()
                                           .flex_col()
                                           .gap(ui::px(2))
                                           .min_w(ui::px(0))
                                           .child(ui::div()
                                                      .text_size(c.text_size(13))
                                                      .text_color(c.text)
                                                      .child(ui::text("Version " + s.current)))
                                           .child(accessible_region(
                                               ui::div()
                                                   .id("update-status")
                                                   .text_size(c.text_size(12))
                                                   .text_color(update_status_colour(s.status, c))
                                                   .child(ui::text(line)),
                                               root, {"update-status", line, 430, "status"})))
                                .child(std::move(buttons)));
  if (s.notes && s.version && s.status != UpdateState::UpToDate)
    std::move(body).child(ui::div()
                              .id("update-dialog-notes")
                              .max_h(ui::px(220))
                              .overflow_y_scroll()
                              .text_size(c.text_size(12.5f))
                              .text_color(c.muted_text)
                              .child(ui::text(*s.notes)));
  return body;
}

}  // namespace app
