/*
 * Shows the session's context use and cost in a small popover and turns both figures into text.
 * The two text functions depend on nothing but their arguments, while the renderer reads the usage
 * from the root's model. Whether the popover is there at all hangs on one flag in the root's rail
 * state: the renderer returns nothing while it is off, and a press outside turns it off.
 */
#include "app/src/views/rail/usage_popover.h"

#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/model/rail_context.h"
#include "app/src/views/composer/picker_elements.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

ui::AnyElement label_value_row(std::string label, std::string value, const ViewColors& c) {
  return ui::div()
      .flex()
      .items_center()
      .justify_between()
      .text_size(c.text_size(14))
      .child(ui::div().text_color(c.muted_text).child(ui::text(std::move(label))))
      .child(ui::div().text_color(c.text).child(ui::text(std::move(value))));
}

}  // namespace

std::string usage_window_text(const UsageFigures& usage) {
  const double window = static_cast<double>(usage.context_limit);
  // A limit of zero gives 0 % instead of a division by zero, and the share stops at 100 although
  // the token count beside it is printed uncapped. 1,200 of 200,000 is 0.6, which rounds to 1 %.
  const double percent =
      window > 0 ? std::min(100.0, static_cast<double>(usage.context_tokens) / window * 100) : 0;
  return fmt::format("{} / {}  {}%", compact_count(usage.context_tokens, true),
                     compact_count(usage.context_limit, true), std::lround(percent));
}

// Four decimals keep costs below a cent visible: 0.0042 gives "$0.0042".
std::string usage_cost_text(double cost) { return fmt::format("${:.4f}", cost); }

std::optional<ui::AnyElement> render_usage_popover(Root& root, ui::Context<Root>& cx,
                                                   const ViewColors& c, const Theme& theme) {
  if (!root.rail->usage_open) return std::nullopt;
  auto close = [](Root& r, const ui::MouseDownEvent& e, ui::Window& w, ui::Context<Root>& x) {
    // A press on the ring is its own click, which closes the popover itself.
    if (auto ring = w.element_bounds("context-ring"); ring && ring->contains(e.position)) return;
    // The flag is set directly and not through a command, so the redraw has to be asked for here.
    r.rail->usage_open = false;
    x.notify();
  };
  const UsageFigures& usage = root.model.usage;
  return ui::deferred(
      popover_frame("usage-popover", theme)
          .right(ui::px(0))
          .w(ui::px(320))
          .pt(ui::px(12))
          .pr(ui::px(16))
          .pb(ui::px(14))
          .pl(ui::px(16))
          .gap(ui::px(12))
          .on_mouse_down_out(cx.listener(close))
          .child(ui::div()
                     .text_size(c.text_size(13.5f))
                     .text_color(c.muted_text)
                     .child(ui::text("Context · this session")))
          .child(
              ui::div()
                  .flex()
                  .flex_col()
                  .gap(ui::px(6))
                  .child(label_value_row("Context window", usage_window_text(usage), c))
                  .child(label_value_row("Session cost", usage_cost_text(usage.session_cost), c))));
}

}  // namespace app
