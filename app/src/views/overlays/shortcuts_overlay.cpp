/*
 * Draws the table of key commands as a modal panel and scrolls it from the keyboard. Each `render`
 * works out the theme's colours, builds the sections and their rows from `key_commands()`, and
 * sets the finished panel in its backdrop. `items_scroll` ties drawing to keys: the list is drawn
 * tracking it, and the key handler reads its size and offset and writes a new offset. Closing
 * changes nothing here; it only emits an event for the root to act on.
 */
#include "app/src/views/overlays/shortcuts_overlay.h"

#include "app/src/core/actions.h"
#include "app/src/model/key_labels.h"
#include "app/src/settings/theme.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/palette/key_cap.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <optional>

namespace app {

// `n` is the row's place within its own section and only decides whether a rule is drawn above it.
// The command must have at least one keystroke, as `front()` is taken without a check.
ui::AnyElement shortcut_row(const KeyCommand& command, std::size_t n, const ViewColors& c,
                            const KeyCapLook& cap) {
  std::vector<ui::AnyElement> caps;
  for (std::string& label : keystroke_labels(command.ctrl_keys.front()))
    caps.push_back(key_cap(std::move(label), cap));
  // A key two sections share says under its title where it does which.
  const std::optional<std::string> note = shared_key_note(command.id);
  // A row without a note is held to 36 px by its minimum height. One with a note has two lines of
  // text, so it gets 6 px above and below and may grow taller.
  return ui::div()
      .id("shortcut-" + std::string(command.id))
      .flex()
      .flex_none()
      .items_center()
      .justify_between()
      .gap(ui::rems(0.75f))
      .min_h(ui::px(36))
      .px(ui::px(12))
      .when(note.has_value(), [](ui::Div d) { return std::move(d).py(ui::px(6)); })
      .when(n > 0,
            [&](ui::Div d) { return std::move(d).border_t_1().border_color(c.border_subtle); })
      .child(ui::div()
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_w_0()
                 .truncate()
                 .child(ui::div()
                            .text_size(c.text_size(13))
                            .text_color(c.text)
                            .child(ui::text(std::string(command.title))))
                 .when_some(note,
                            [&](ui::Div d, std::string text) {
                              return std::move(d).child(
                                  ui::div()
                                      .id("shortcut-note-" + std::string(command.id))
                                      .text_size(c.text_size(11.5f))
                                      .text_ellipsis()
                                      .text_color(c.muted_text)
                                      .child(ui::text(std::move(text))));
                            }))
      .child(ui::div().flex().items_center().gap(ui::rems(0.25f)).children(std::move(caps)));
}

// The rows already collected give each new row its index, so counting restarts in each section: a
// command that is fifth in the table but first of its group gets 0 and no rule above it.
ui::AnyElement shortcuts_section(std::string_view title, KeyCommandGroup group, const ViewColors& c,
                                 const KeyCapLook& cap) {
  std::vector<ui::AnyElement> rows;
  for (const KeyCommand& command : key_commands())
    if (command.group == group) rows.push_back(shortcut_row(command, rows.size(), c, cap));
  // The card hides its overflow so that the rows' square corners don't show past its rounded
  // border.
  return ui::div()
      .flex()
      .flex_col()
      .flex_none()
      .pt(ui::px(12))
      .px(ui::px(12))
      .pb(ui::px(6))
      .child(ui::div()
                 .pb(ui::px(6))
                 .text_size(c.text_size(11))
                 .font_weight(ui::FontWeight::Medium)
                 .text_color(c.faint_text)
                 .child(ui::text(std::string(title))))
      .child(ui::div()
                 .flex()
                 .flex_col()
                 .rounded(ui::px(8))
                 .border_1()
                 .border_color(c.border_subtle)
                 .overflow_hidden()
                 .children(std::move(rows)));
}

// `scroll` must be the handle that `scroll_by_key` moves, since that reads the list's height and
// furthest offset from it. One cap look is made here and shared by the three sections.
ui::AnyElement shortcuts_items(const ViewColors& c, std::string_view code_font,
                               const ui::ScrollHandle& scroll) {
  const KeyCapLook cap = shortcut_key_cap_look(c, code_font);
  return ui::div()
      .id("shortcuts-items")
      .flex()
      .flex_col()
      .max_h(ui::px(480))
      .px(ui::px(20))
      .pb(ui::px(18))
      .overflow_y_scroll()
      .track_scroll(scroll)
      .child(shortcuts_section("Anywhere", KeyCommandGroup::Anywhere, c, cap))
      .child(shortcuts_section("In the composer", KeyCommandGroup::Composer, c, cap))
      .child(shortcuts_section("On a focused control", KeyCommandGroup::FocusedControl, c, cap));
}

namespace {

// Built on the first call and kept, so the reference stays good for both the panel and the
// backdrop. Fields not named here, such as the backdrop's dimming, keep their defaults.
const OverlayLook& shortcuts_look() {
  static const OverlayLook look{.name = "shortcuts",
                                .title = "Keyboard shortcuts",
                                .description = "Everything you can do without the mouse.",
                                .width = 520,
                                .top = 80,
                                .header_bottom = 6};
  return look;
}

// Given to the panel and to the backdrop alike, so each way of closing ends in the same event.
void dismiss(ShortcutsOverlay&, ui::Window&, ui::Context<ShortcutsOverlay>& cx) {
  cx.emit(ShortcutsDismissed{});
}

// How far a key moves the list down (up when negative): a row for an arrow, the list's height
// less a row for a page, the whole list for Home and End. None for any other key.
std::optional<float> list_step(const ui::Keystroke& k, float view) {
  // The least height of a row in `shortcut_row`; a row with a note can be taller, so one arrow
  // press may not pass it whole.
  constexpr float kRow = 36;
  const ui::Modifiers& m = k.modifiers;
  if (m.alt || m.platform || m.function) return std::nullopt;
  const bool plain = !m.control && !m.shift;
  if (plain && k.key == "up") return -kRow;
  if (plain && k.key == "down") return kRow;
  // A page keeps one row of the old view in sight: a 480 px list moves 444. A list under 72 px, or
  // one with no height yet, still moves a full row rather than nothing or backwards.
  if (!m.control && k.key == "pageup") return -std::max(view - kRow, kRow);
  if (!m.control && k.key == "pagedown") return std::max(view - kRow, kRow);
  // Far larger than the list; `scroll_by_key` clamps it to the top or the bottom.
  if (!m.shift && k.key == "home") return -1e9f;
  if (!m.shift && k.key == "end") return 1e9f;
  return std::nullopt;
}

void scroll_by_key(ShortcutsOverlay& o, const ui::KeyDownEvent& e, ui::Window& window,
                   ui::Context<ShortcutsOverlay>& cx) {
  const std::optional<float> step = list_step(e.keystroke, o.items_scroll.bounds().size.height.f());
  if (!step) return;
  // Stopped before the clamp, so a scrolling key is used up here even when the list is already at
  // its end.
  cx.stop_propagation();
  ui::Point offset = o.items_scroll.offset();
  // Offsets run from 0 at the top down to minus the furthest scroll, so moving down subtracts.
  // With a furthest scroll of 300 and an offset of -280, the down arrow gives -316, clamped to
  // -300.
  offset.y = ui::clamp(offset.y - ui::px(*step), ui::px(0) - o.items_scroll.max_offset().height,
                       ui::px(0));
  if (offset == o.items_scroll.offset()) return;
  o.items_scroll.set_offset(offset);
  window.refresh();
}

}  // namespace

ui::AnyElement ShortcutsOverlay::render(ui::Window& window, ui::Context<ShortcutsOverlay>& cx) {
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors c = view_colors(theme);
  const OverlayLook& look = shortcuts_look();
  // `controls` must be set by whoever makes the view, as it is dereferenced here. The key listener
  // sits on the panel because the panel holds the keyboard and nothing in the list does.
  ui::Div panel = modal_overlay_panel(*controls, look, dismiss, Overlay::Shortcuts,
                                      window::CloseShortcuts::kName, focus, c, cx)
                      .on_key_down(cx.listener(scroll_by_key))
                      .child(shortcuts_items(c, theme.mono_font, items_scroll));
  return overlay_backdrop(look, std::move(panel), dismiss, c, cx);
}

}  // namespace app
