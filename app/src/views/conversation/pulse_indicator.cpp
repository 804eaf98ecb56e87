#include "app/src/views/conversation/pulse_indicator.h"

#include "app/src/views/conversation/live_row.h"
#include "ui/src/ui.h"

#include <chrono>

namespace app {

namespace {

constexpr auto kPeriod = std::chrono::milliseconds(1200);

}  // namespace

ui::AnyElement render_pulse_indicator(std::string id, const ViewColors& colors) {
  auto dot = [&] { return ui::div().size(ui::px(5)).rounded_full().bg(colors.accent); };
  ui::Div row = ui::div()
                    .id(id)
                    .flex()
                    .flex_row()
                    .flex_none()
                    .items_center()
                    .gap(ui::px(3))
                    .h(ui::px(12))
                    .child(dot())
                    .child(dot())
                    .child(dot());
  // The phase counts from the first frame that draws the dots, so a window on a still clock
  // always draws them alike.
  return ui::with_animation(
      std::move(row), id + "-pulse", ui::Animation(kPeriod).repeating(),
      [](ui::Div d, float phase) {
        return std::move(d).opacity(
            spinner_opacity(phase * std::chrono::duration<double, std::milli>(kPeriod).count()));
      });
}

}  // namespace app
