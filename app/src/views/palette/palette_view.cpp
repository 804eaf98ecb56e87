#include "app/src/views/palette/palette_view.h"

#include "app/src/core/actions.h"
#include "app/src/core/palette_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/key_labels.h"
#include "app/src/model/text.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/palette/key_cap.h"
#include "app/src/views/palette/palette_commands.h"
#include "app/src/views/palette/palette_model.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "icons/src/embedded_assets.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

bool is_session(const PaletteItem& item) { return item.id.starts_with("session:"); }

// Up and down move the selection, taken before the search field would move its caret.
template <class Key>
auto move_selection(int step) {
  return [step](Root& r, const Key&, ui::Window&, ui::Context<Root>& cx) {
    cx.stop_propagation();
    move_palette_selection(r.model.palette, step);
    cx.notify();
  };
}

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

ui::AnyElement palette_row(const PaletteItem& item, std::size_t n, bool selected,
                           const ViewColors& c, const KeyCapLook& cap, ui::Context<Root>& cx) {
  auto hover = [n, weak = cx.weak_entity()](bool inside, ui::Window&, ui::App& app) {
    if (!inside) return;
    (void)weak.update(app, [&](Root& r, ui::Context<Root>& cx) {
      if (r.model.palette.selected == n) return;
      r.model.palette.selected = n;
      cx.notify();
    });
  };
  auto run = [id = item.id](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    run_chosen_palette_entry(r, id, window, cx);
  };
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
      .on_hover(std::move(hover))
      .on_click(cx.listener(run))
      .child(ui::div().flex_none().child(icon(static_cast<Icon>(item.icon), 16, c.text)))
      .child(ui::div().flex_1().min_w_0().truncate().text_color(c.text).child(ui::text(item.title)))
      .when_some(item.keystroke, [&](ui::Div d, const std::string& keys) {
        return std::move(d).child(key_cap(keys, cap));
      });
}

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
                                          const KeyCapLook& cap, ui::Context<Root>& cx,
                                          std::size_t& selected_child) {
  std::vector<ui::AnyElement> children;
  if (state.items.empty()) {
    children.push_back(empty_line(state, c));
    return children;
  }
  const bool headers = palette_headers_shown(state.items);
  for (std::size_t i = 0; i < state.items.size(); ++i) {
    const PaletteItem& item = state.items[i];
    if (headers && (i == 0 || is_session(item) != is_session(state.items[i - 1])))
      children.push_back(group_header(is_session(item), i == 0, c));
    if (i == state.selected) selected_child = children.size();
    children.push_back(palette_row(item, i, i == state.selected, c, cap, cx));
  }
  return children;
}

// Scrolls the list to the selection when the selection or the list changed since the last time,
// so that the wheel moves it freely in between. The handle knows the children of the last
// layout; while their number differs from this frame's, the scroll waits a frame.
void keep_selection_in_view(PaletteView& view, std::size_t target, std::size_t count,
                            ui::Window& window) {
  const auto wanted = std::pair{target, count};
  if (view.scroll_target == wanted) return;
  if (view.scroll.child_bounds().size() != count) {
    window.request_animation_frame();
    return;
  }
  view.scroll_target = wanted;
  view.scroll.scroll_to_item(target);
}

// The key the palette's own binding gives the action, as its cap shows it.
std::string action_cap(std::string_view action) { return key_cap_for_action(action).value_or(""); }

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

std::optional<ui::AnyElement> render_palette(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                             const ViewColors& c) {
  const PaletteState& state = root.model.palette;
  PaletteView& view = *root.view.palette;
  if (!state.open || !view.field) return std::nullopt;
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const KeyCapLook cap = palette_key_cap_look(c, theme.ui_font);
  std::size_t selected_child = 0;
  std::vector<ui::AnyElement> children = list_children(state, c, cap, cx, selected_child);
  keep_selection_in_view(view, state.selected == 0 ? 0 : selected_child, children.size(), window);
  auto keep = [](Root&, const auto&, ui::Window&, ui::Context<Root>& cx) { cx.stop_propagation(); };
  auto close = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    run_root_command(r, command::ClosePalette{}, window, cx);
  };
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
          .child(ui::div().flex_1().min_w(ui::px(0)).child(view.field->field))
          .child(accessible_control(icon_button("palette-close", {.size = 28,
                                                                  .hover = c.hover_overlay,
                                                                  .icon = Icon::Close,
                                                                  .icon_size = 18,
                                                                  .tint = c.text}),
                                    root, cx, c, {"palette-close", "Close", 400}, close));
  ui::Div list = ui::div()
                     .id("palette-items")
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_h(ui::px(0))
                     .py(ui::px(8))
                     .px(ui::px(10))
                     .overflow_y_scroll()
                     .track_scroll(view.scroll)
                     .children(std::move(children));
  ui::Div card =
      ui::div()
          .id("palette")
          .key_context("Palette")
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
          .capture_action<text_field::Up>(cx.listener(move_selection<text_field::Up>(-1)))
          .capture_action<text_field::Down>(cx.listener(move_selection<text_field::Down>(+1)))
          .on_action<palette::PaletteUp>(cx.listener(move_selection<palette::PaletteUp>(-1)))
          .on_action<palette::PaletteDown>(cx.listener(move_selection<palette::PaletteDown>(+1)))
          .on_action<palette::PaletteConfirm>(
              cx.listener([](Root& r, const palette::PaletteConfirm&, ui::Window& w,
                             ui::Context<Root>& cx) { confirm_palette_selection(r, w, cx); }))
          .on_action<palette::PaletteDismiss>(
              cx.listener([](Root& r, const palette::PaletteDismiss&, ui::Window& w,
                             ui::Context<Root>& cx) { dismiss_palette(r, w, cx); }))
          .text_size(ui::px(theme.font_size))
          .child(std::move(header))
          .child(std::move(list))
          .child(footer(c, cap));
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
  return ui::AnyElement(std::move(backdrop));
}

}  // namespace app
