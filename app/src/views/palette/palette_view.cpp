/*
 * Draws the palette from the record in `shown` and turns keys, clicks, hovering and the search
 * field's events into PaletteEvents. The view changes neither the query nor the selection and runs
 * no command: it emits the event, and a change becomes visible once `shown` holds a new record.
 * show_field and hide_field bound the time the search field exists, and render builds the header,
 * list and footer as a card over a backdrop. Between frames the view itself keeps the field, the
 * scroll position with its last target, and the focus subscription.
 */
#include "app/src/views/palette/palette_view.h"

#include "app/src/core/actions.h"
#include "app/src/model/key_labels.h"
#include "app/src/model/text.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/overlay_focus.h"
#include "app/src/views/palette/key_cap.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "icons/src/embedded_assets.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

// The prefix is the one palette_commands puts before a session's id and limit_palette_sessions
// counts by, so the three have to change together. "search_sessions" does not match and stays an
// action.
bool is_session(const PaletteItem& item) { return item.id.starts_with("session:"); }

using Cx = ui::Context<PaletteOverlay>;

// The listener of one of the palette's keys or presses: it tells the window what it asks for.
auto tells(PaletteEvent event) {
  // The generic second parameter lets one listener serve key actions, clicks and mouse presses
  // alike. The event is held by value and can be emitted again each time the listener runs.
  return [event = std::move(event)](PaletteOverlay&, const auto&, ui::Window&, Cx& cx) {
    cx.emit(event);
  };
}

// Up and down move the selection, taken before the search field would move its caret.
auto steps(int step) {
  return [step](PaletteOverlay&, const auto&, ui::Window&, Cx& cx) {
    cx.stop_propagation();
    // The step goes out as it is; the view does not check it against the ends of the list.
    cx.emit(PaletteEvent{PaletteStepped{step}});
  };
}

// The list adds 8 pixels of padding above its first child, so the first header's text starts 14
// pixels down; a later header gets 12 to set its group apart.
ui::AnyElement group_header(bool session, bool first, const ViewColors& c) {
  return ui::div()
      .flex_none()
      .pt(ui::px(first ? 6 : 12))
      .pb(ui::px(6))
      .px(ui::px(14))
      .text_size(c.text_size(13))
      .text_color(c.muted_text)
      .child(ui::text(session ? "Sessions" : "Actions"));
}

// n is the position in state.items, not among the list's children, which also include headers.
// Hovering reports that position, while a click reports the id, which still names the same entry
// if the rows have shifted.
ui::AnyElement palette_row(const PaletteItem& item, std::size_t n, bool selected,
                           const ViewColors& c, const KeyCapLook& cap, Cx& cx) {
  // Entering a row selects it; leaving it changes nothing.
  auto hover = [n](PaletteOverlay&, const bool& inside, ui::Window&, Cx& cx) {
    if (inside) cx.emit(PaletteEvent{PaletteRowEntered{n}});
  };
  // flex_none keeps each row at 36 pixels, so a long list overflows and scrolls instead of
  // squeezing its rows. The title may shrink to nothing and is cut off, which leaves room for the
  // icon and the key cap.
  return ui::div()
      .id("palette-item-" + item.id)
      .flex()
      .flex_none()
      .items_center()
      .gap(ui::px(10))
      .h(ui::px(36))
      .px(ui::px(14))
      .rounded(ui::px(8))
      .cursor_pointer()
      .when(selected, [&](ui::Div d) { return std::move(d).bg(c.hover_overlay); })
      .on_hover(cx.listener(hover))
      .on_click(cx.listener(tells(PaletteRowClicked{item.id})))
      .child(ui::div().flex_none().child(icon(static_cast<Icon>(item.icon), 16, c.text)))
      .child(ui::div().flex_1().min_w_0().truncate().text_color(c.text).child(ui::text(item.title)))
      .when_some(item.keystroke, [&](ui::Div d, const std::string& keys) {
        return std::move(d).child(key_cap(keys, cap));
      });
}

// The query is quoted without its outer spaces, so "  zzz " reads as zzz. The other text is for a
// list that is empty although nothing was typed.
ui::AnyElement empty_line(const PaletteState& state, const ViewColors& c) {
  const std::string_view query = trim_unicode(state.query);
  return ui::div()
      .flex()
      .justify_center()
      .py(ui::px(30))
      .px(ui::px(14))
      .text_size(c.text_size(14))
      .text_color(c.muted_text)
      .child(ui::text(query.empty() ? std::string("No matching commands")
                                    : "Nothing matches “" + std::string(query) + "”."));
}

// The rows with their headers; the child index of the selected row goes into `selected_child`.
std::vector<ui::AnyElement> list_children(const PaletteState& state, const ViewColors& c,
                                          const KeyCapLook& cap, Cx& cx,
                                          std::size_t& selected_child) {
  std::vector<ui::AnyElement> children;
  // selected_child is left as the caller set it, since there is no row to point at.
  if (state.items.empty()) {
    children.push_back(empty_line(state, c));
    return children;
  }
  const bool headers = palette_headers_shown(state.items);
  for (std::size_t i = 0; i < state.items.size(); ++i) {
    const PaletteItem& item = state.items[i];
    if (headers && (i == 0 || is_session(item) != is_session(state.items[i - 1])))
      children.push_back(group_header(is_session(item), i == 0, c));
    // Read before the row is appended, when the size equals the index the row is about to get.
    // With three actions and two sessions under headers, item 3 becomes child 5: two headers and
    // three actions come before it.
    if (i == state.selected) selected_child = children.size();
    children.push_back(palette_row(item, i, i == state.selected, c, cap, cx));
  }
  return children;
}

// Scrolls the list to the selection when the selection or the list changed since the last time,
// so that the wheel moves it freely in between. The handle knows the children of the last
// layout; while their number differs from this frame's, the scroll waits a frame.
void keep_selection_in_view(PaletteOverlay& view, std::size_t target, std::size_t count,
                            ui::Window& window) {
  const auto wanted = std::pair{target, count};
  if (view.scroll_target == wanted) return;
  if (view.scroll.child_bounds().size() != count) {
    window.request_animation_frame();
    // scroll_target is not updated on this path, so the next frame sees the same difference and
    // tries again.
    return;
  }
  view.scroll_target = wanted;
  view.scroll.scroll_to_item(target);
}

// The key the palette's own binding gives the action, as its cap shows it.
std::string action_cap(std::string_view action) { return key_cap_for_action(action).value_or(""); }

// The caps are looked up from the bindings on each draw, so the footer follows the keys in force;
// an action without a cap gets an empty one.
ui::AnyElement footer(const ViewColors& c, const KeyCapLook& cap) {
  return ui::div()
      .flex()
      .flex_none()
      .items_center()
      .gap(ui::px(18))
      .h(ui::px(42))
      .px(ui::px(24))
      .border_t_1()
      .border_color(c.border)
      .text_size(c.text_size(13))
      .text_color(c.muted_text)
      .child(footer_hint("Close", action_cap(palette::PaletteDismiss::kName), cap))
      .child(ui::div()
                 .flex()
                 .items_center()
                 .gap(ui::px(4))
                 .child(ui::text("Navigate"))
                 .child(key_cap(action_cap(palette::PaletteUp::kName), cap))
                 .child(key_cap(action_cap(palette::PaletteDown::kName), cap)))
      .child(footer_hint("Open", action_cap(palette::PaletteConfirm::kName), cap))
      .child(ui::div().ml_auto().child(ui::text("Sessions and actions")));
}

}  // namespace

// Headers make sense only if each kind forms one block. Ranking can mix them: action, session,
// action has two changes and would need "Actions" twice, so no headers are shown. A list of one
// kind has no change and gets a single header.
bool palette_headers_shown(const std::vector<PaletteItem>& items) {
  std::size_t changes = 0;
  for (std::size_t i = 1; i < items.size(); ++i)
    if (is_session(items[i]) != is_session(items[i - 1])) ++changes;
  return !items.empty() && changes <= 1;
}

ui::AnyElement footer_hint(std::string label, std::string glyph, const KeyCapLook& cap) {
  return ui::div()
      .flex()
      .items_center()
      .gap(ui::px(4))
      .child(ui::text(std::move(label)))
      .child(key_cap(std::move(glyph), cap));
}

void PaletteOverlay::show_field(Cx& cx) {
  // Calling this while the field exists changes nothing, so the typed text and the subscription
  // survive.
  if (field) return;
  auto made = new_palette_search_field(cx.app());
  auto events = cx.subscribe(
      made, [](PaletteOverlay&, const ui::Entity<TextField>&, const TextFieldEvent& e, Cx& cx) {
        // The text is passed on and not stored here; the query that render shows comes back
        // through `shown`.
        switch (e.kind) {
          case TextFieldEvent::Changed: return cx.emit(PaletteEvent{PaletteQueryTyped{e.text}});
          case TextFieldEvent::Submitted: return cx.emit(PaletteEvent{PaletteConfirmed{}});
          case TextFieldEvent::Cancelled: return cx.emit(PaletteEvent{PaletteDismissed{}});
          case TextFieldEvent::PasteFailed:
            return cx.emit(PaletteEvent{PalettePasteFailed{e.text}});
        }
      });
  // The subscription is kept beside the field it listens to, so that both are released together.
  field = PaletteField{std::move(made), std::move(events)};
}

void PaletteOverlay::hide_field(Cx& cx) {
  // Closed from the field's own Enter or Escape: it goes once that event is delivered.
  auto held = std::make_shared<std::optional<PaletteField>>(std::exchange(field, std::nullopt));
  // The callback is empty because its capture is the point: it keeps the field alive until the
  // deferred call. `field` itself is already empty by now, so the focus listener set up in render
  // stays silent about a palette that was closed.
  cx.defer([held](PaletteOverlay&, Cx&) {});
  // A target is present only if the list was scrolled to a selection since the field was last
  // hidden. Clearing it makes the next opening place the list anew, from the top.
  if (std::exchange(scroll_target, std::nullopt)) scroll.set_offset({});
}

ui::AnyElement PaletteOverlay::render(ui::Window& window, Cx& cx) {
  const PaletteState& state = shown;
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors c = view_colors(theme);
  const KeyCapLook cap = palette_key_cap_look(c, theme.ui_font);
  std::size_t selected_child = 0;
  std::vector<ui::AnyElement> children = list_children(state, c, cap, cx, selected_child);
  // For the first row the target is child 0, which is its header when headers are shown, so going
  // back to the top also reveals the header. The count must be read here, before the children are
  // moved into the list.
  keep_selection_in_view(*this, state.selected == 0 ? 0 : selected_child, children.size(), window);
  // A press inside the card must not travel on to the backdrop, where it would close the palette.
  auto keep = [](PaletteOverlay&, const auto&, ui::Window&, Cx& cx) { cx.stop_propagation(); };
  // Subscribed once, on the first render, and kept through later closings. The check for a field
  // separates focus leaving an open palette from focus lost because the palette was closed.
  if (!left)
    left = cx.on_focus_out(focus, window, [](PaletteOverlay& o, ui::Window&, Cx& cx) {
      if (o.field) cx.emit(PaletteEvent{PaletteLeft{}});
    });
  const auto close = tells(PaletteDismissed{});
  // The field is dereferenced inside the callback and not directly in the argument list, where it
  // would be evaluated even while there is no field.
  ui::Div header =
      ui::div()
          .flex()
          .flex_none()
          .items_center()
          .gap(ui::px(8))
          .h(ui::px(54))
          .px(ui::px(24))
          .border_b_1()
          .border_color(c.border)
          .when(
              field.has_value(),
              [&](ui::Div d) {
                return std::move(d).child(ui::div().flex_1().min_w(ui::px(0)).child(field->field));
              })
          .child(accessible_control(icon_button("palette-close", {.size = 28,
                                                                  .hover = c.hover_overlay,
                                                                  .icon = Icon::Close,
                                                                  .icon_size = 18,
                                                                  .tint = c.text}),
                                    *controls, cx, c, {"palette-close", "Close", 400}, close));
  // A minimum height of 0 lets the list become shorter than its rows, so it scrolls within the
  // card's 580 pixels. The rows and headers are its direct children, which is what makes the child
  // indices above valid for this scroll handle.
  ui::Div list = ui::div()
                     .id("palette-items")
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_h(ui::px(0))
                     .py(ui::px(8))
                     .px(ui::px(10))
                     .overflow_y_scroll()
                     .track_scroll(scroll)
                     .children(std::move(children));
  // The card is 672 pixels wide but at most 92 percent of the backdrop: 552 pixels in one of 600.
  // The text field's Up and Down are taken in the capture phase, in which a parent is asked before
  // its child; an ordinary handler here would come after the field's own.
  ui::Div card =
      ui::div()
          .id("palette")
          .flex()
          .flex_col()
          .w(ui::px(672))
          .max_w(ui::relative(0.92f))
          .max_h(ui::px(580))
          .bg(c.surface_raised)
          .border_1()
          .border_color(c.border)
          .rounded(ui::px(16))
          .shadow(ui::BoxShadow{
              ui::black().with_alpha(0.28f), {ui::px(0), ui::px(24)}, ui::px(70), ui::px(0)})
          .overflow_hidden()
          .on_mouse_down(ui::MouseButton::Left, cx.listener(keep))
          .capture_action<text_field::Up>(cx.listener(steps(-1)))
          .capture_action<text_field::Down>(cx.listener(steps(+1)))
          .on_action<palette::PaletteUp>(cx.listener(steps(-1)))
          .on_action<palette::PaletteDown>(cx.listener(steps(+1)))
          .on_action<palette::PaletteConfirm>(cx.listener(tells(PaletteConfirmed{})))
          .on_action<palette::PaletteDismiss>(cx.listener(tells(PaletteDismissed{})))
          .text_size(ui::px(theme.font_size))
          .child(std::move(header))
          .child(std::move(list))
          .child(footer(c, cap));
  // Uses the same focus handle that the focus listener above watches, and has to wrap the card
  // before it is moved into the backdrop.
  card = overlay_keyboard(std::move(card), *controls, Overlay::Palette, focus);
  // Covers its whole container, so a left press outside the card closes the palette. The empty
  // first child pushes the card down by a fifth of the height, 160 pixels out of 800.
  ui::Div backdrop = ui::div()
                         .id("palette-backdrop")
                         .absolute()
                         .inset(ui::px(0))
                         .flex()
                         .flex_col()
                         .items_center()
                         .bg(c.scrim(0.35f))
                         .occlude()
                         .on_mouse_down(ui::MouseButton::Left, cx.listener(close))
                         .child(ui::div().flex_none().h(ui::relative(0.2f)))
                         .child(std::move(card));
  return backdrop;
}

}  // namespace app
