// The rail's Context section: how full the active session's context is in one line, and opened,
// its split into conversation, system and free room with the auto-compaction setting and the
// compact button; and the ring the composer's meter draws the same share with.
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/rail_context.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/rail/rail.h"
#include "app/src/views/rail/rail_elements.h"
#include "app/src/widgets/a11y/focus_groups.h"
#include "ui/src/canvas.h"
#include "ui/src/paint.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

using focus_group::kRail;

namespace {

// A spacer that takes all spare width pushes the value to the right edge, and the swatch refuses
// to shrink, so a long label can't squash it. Callers pass the colour used in the split bar, which
// makes these rows the bar's legend.
ui::AnyElement context_row(std::string label, std::string value, ui::Rgba swatch,
                           const ViewColors& c) {
  return ui::div()
      .flex()
      .items_center()
      .gap(ui::px(8))
      .h(ui::px(24))
      .text_size(c.text_size(13))
      .child(ui::div().size(ui::px(8)).rounded(ui::px(2)).flex_shrink_0().bg(swatch))
      .child(ui::text(std::move(label)))
      .child(ui::div().flex_1())
      .child(ui::div().text_color(c.muted_text).child(ui::text(std::move(value))));
}

// One segment of the split bar: its share of the limit, never thinner than 0.4 % of the bar.
ui::AnyElement segment(std::uint64_t figure, std::uint64_t limit, ui::Rgba colour) {
  // Raising the limit to at least 1 keeps the division defined when no limit is known. 50,000 of
  // 200,000 gives 0.25, while 100 of 200,000 gives 0.0005 and is lifted to 0.004.
  const float share = std::max(
      0.004f, static_cast<float>(figure) / static_cast<float>(std::max<std::uint64_t>(limit, 1)));
  // A figure above the limit is cut to the full bar. Segments don't shrink to make room for each
  // other, so shares that add up to more than 1 run past the end and are clipped by the bar.
  return ui::div().w(ui::relative(std::min(share, 1.0f))).h_full().flex_shrink_0().bg(colour);
}

}  // namespace

ui::AnyElement render_rail_context(Root& root, ui::Context<Root>& cx, const ViewColors& c,
                                   const Theme& theme) {
  const AppModel& m = root.model;
  const std::string folder = rail_folder(m);
  // Stays empty until the rail's info has been loaded. The same value feeds the figures and the
  // auto-compaction line below, so the two can't disagree about the setting.
  std::optional<CompactionSetting> setting;
  if (root.rail->info) setting = root.rail->info->compaction;
  const ContextFigures f = context_figures(m.usage, rail_transcript(root).estimate(), setting);
  // The alarm colour reaches only the small meter in the header; the segments of the split bar
  // keep their own colours because the rows below refer to them.
  const ui::Rgba tone = f.alarming ? c.danger : c.accent;
  // Rounded once, so the header and the large "% used" line show the same number: 41.6 reads 42 in
  // both. The header's meter takes the unrounded share, clamped to its width, while the text is
  // not clamped.
  const long rounded = std::lround(f.percent);
  const bool open = root.rail->context_open;
  // The flag is read from the root when the press happens, not captured from this frame, so the
  // press flips the state as it is then.
  auto toggle = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    run_root_command(r, command::SetContextExpanded{!r.rail->context_open}, w, x);
  };
  ui::Div header = accessible_control(
      rail_row("rail-context", c)
          .child(ui::text("Context"))
          .child(icon(open ? Icon::ChevronDown : Icon::ChevronRight, 13, c.muted_text))
          .child(ui::div()
                     .ml_auto()
                     .text_size(c.text_size(13))
                     .text_color(c.muted_text)
                     .child(ui::text(fmt::format("{}%", rounded))))
          .child(ui::div()
                     .w(ui::px(28))
                     .h(ui::px(6))
                     .rounded_full()
                     .overflow_hidden()
                     .bg(c.border)
                     .child(ui::div()
                                .h_full()
                                .w(ui::relative(std::clamp(f.percent / 100, 0.0f, 1.0f)))
                                .bg(tone))),
      root, cx, c, {"rail-context", "Show or hide context", kRail}, toggle);
  ui::Div section = ui::div().flex().flex_col().child(std::move(header));
  // While the section is closed only the header is built; everything below is needed for the
  // opened view alone.
  if (!open) return section;

  const ui::Rgba buffer_tone = c.faint_text.opacity(0.6f);
  // The bar's background stands for the free room: whatever the segments leave uncovered shows
  // through. Clipping gives the outer segments the bar's round ends.
  ui::Div bar = ui::div()
                    .flex()
                    .flex_row()
                    .w_full()
                    .h(ui::px(8))
                    .mt(ui::px(10))
                    .rounded_full()
                    .overflow_hidden()
                    .bg(c.border);
  // A figure of zero must be skipped here, since segment() would still draw its minimum sliver for
  // it. The result of each call is dropped and bar is used again, so child() has to add to it in
  // place.
  if (f.messages > 0) std::move(bar).child(segment(f.messages, f.limit, c.accent));
  if (f.system > 0) std::move(bar).child(segment(f.system, f.limit, theme.colors.purple));
  if (f.buffer > 0) std::move(bar).child(segment(f.buffer, f.limit, buffer_tone));

  const bool active = m.active_session_id.has_value();
  // The check for an active session has to come first: two empty optionals compare equal, which
  // would otherwise read as compacting when there is no session at all.
  const bool compacting = active && root.rail->compacting_session == m.active_session_id;
  // With a trigger the footer counts down to the automatic compaction; without one there is
  // nothing to count down to, so it gives the free room instead.
  const std::string footer_text = f.trigger
                                      ? fmt::format("{} until auto-compact", compact_count(f.until))
                                      : fmt::format("{} free", compact_count(f.free));
  auto compact = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    run_root_command(r, command::CompactSession{}, w, x);
  };
  // Used both as the drawn text and as the accessible name, so a screen reader hears the change to
  // "Compacting…" as well.
  const std::string compact_label = compacting ? "Compacting…" : "Compact session";
  ui::Div footer = ui::div()
                       .flex()
                       .items_center()
                       .justify_between()
                       .gap(ui::px(8))
                       .mt(ui::px(12))
                       .child(ui::div()
                                  .text_size(c.text_size(12.5f))
                                  .text_color(c.muted_text)
                                  .child(ui::text(footer_text)));
  // The button needs an active session with something in its context; otherwise the footer holds
  // just its text.
  if (f.used > 0 && active)
    std::move(footer).child(accessible_control(
        rail_button("rail-compact", c).text_size(c.text_size(13)).child(ui::text(compact_label)),
        root, cx, c, {"rail-compact", compact_label, kRail}, compact));

  // Messages and system carry "≈" because they are estimates, which the note near the end
  // explains; the buffer and the free space are shown without it.
  std::move(section)
      .child(std::move(bar))
      .child(ui::div()
                 .flex()
                 .items_baseline()
                 .justify_between()
                 .mt(ui::px(6))
                 .child(ui::div()
                            .text_size(c.text_size(20))
                            .font_weight(ui::FontWeight::Medium)
                            .child(ui::text(fmt::format("{}% used", rounded))))
                 .child(ui::div()
                            .text_size(c.text_size(13))
                            .text_color(c.muted_text)
                            .child(ui::text(fmt::format("{} / {}", compact_count(f.used),
                                                        compact_count(f.limit))))))
      .child(ui::div()
                 .id("rail-auto-compact")
                 .mt(ui::px(8))
                 .text_size(c.text_size(12.5f))
                 .text_color(c.muted_text)
                 .child(ui::text(auto_compact_text(setting, f.trigger))))
      .child(context_row("Messages", fmt::format("≈ {}", compact_count(f.messages)), c.accent, c))
      .child(context_row("System, tools, instructions",
                         fmt::format("≈ {}", compact_count(f.system)), theme.colors.purple, c));
  // Follows the same condition as the buffer's segment, so the legend never names a colour missing
  // from the bar. The messages and system rows, by contrast, stay even at zero.
  if (f.buffer > 0)
    std::move(section).child(
        context_row("Autocompact buffer", compact_count(f.buffer), buffer_tone, c));
  // The swatch is the bar's background colour, matching the uncovered part of the bar.
  return std::move(section)
      .child(context_row("Free space", compact_count(f.free), c.border, c))
      .child(ui::div()
                 .mt(ui::px(4))
                 .text_size(c.text_size(11.5f))
                 .text_color(c.faint_text)
                 .child(ui::text("≈ estimated from the conversation's size")))
      .child(std::move(footer));
}

}  // namespace app
