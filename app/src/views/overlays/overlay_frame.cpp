/*
 * Builds the frame the overlays share: a panel with a title, description and close button, and a
 * backdrop that dims the window behind it. A view makes its panel first, appends its own content
 * below the header, then passes it to overlay_backdrop. The close button and a press on the
 * backdrop run the same kind of close callback, while presses inside the panel are stopped before
 * they reach the backdrop. The functions are templates over the view type, instantiated at the end
 * for each view that uses them.
 */
#include "app/src/views/overlays/overlay_frame.h"

#include "app/src/core/root.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/memory/memory_panel.h"
#include "app/src/views/overlays/history_overlay.h"
#include "app/src/views/overlays/overlay_focus.h"
#include "app/src/views/overlays/shortcuts_overlay.h"
#include "app/src/views/plugins/mcp_overlay.h"
#include "app/src/views/plugins/plugins_panel.h"
#include "app/src/views/plugins/providers_overlay.h"
#include "app/src/views/remote/remote_dialog.h"
#include "app/src/views/schedules/schedules_overlay.h"
#include "app/src/views/update/update_overlay.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// Adapts a close callback to an event listener. The event type is left generic so that the same
// adapter fits both the close button and the backdrop's mouse press.
template <class V>
auto close_listener(const ViewClose<V>& close) {
  // The callback is captured by value, since the listener is called long after the caller's
  // reference may have ended.
  return [close](V& v, const auto&, ui::Window& window, ui::Context<V>& cx) {
    close(v, window, cx);
    // Asks for a redraw after the callback, so a close that merely changes state or emits an event
    // need not do so itself.
    cx.notify();
  };
}

}  // namespace

ui::Div overlay_panel(Root& root, const OverlayLook& look, const OverlayClose& close,
                      const ViewColors& c, ui::Context<Root>& cx) {
  ui::Div panel = overlay_panel<Root>(window_controls(root), look, close, c, cx);
  // The name decides the keyboard handling: "mcp" finds Overlay::Mcp and gets its key context and
  // slot's focus handle. A look whose name is not in that table gets the plain panel, with
  // neither.
  if (const std::optional<Overlay> overlay = overlay_named(look.name))
    return overlay_keyboard(std::move(panel), root, *overlay);
  return panel;
}

// type_identity_t keeps `close` out of template deduction, so V comes from `cx` and a plain
// function or lambda can be passed and converted to ViewClose<V>.
template <class V>
ui::Div overlay_panel(A11yRegistry& controls, const OverlayLook& look,
                      const std::type_identity_t<ViewClose<V>>& close, const ViewColors& c,
                      ui::Context<V>& cx) {
  // Without this, a left press inside the panel would travel on to the backdrop, whose listener
  // closes the overlay.
  auto keep = [](V&, const auto&, ui::Window&, ui::Context<V>& cx) { cx.stop_propagation(); };
  ui::Div header =
      ui::div()
          .flex()
          .items_start()
          .justify_between()
          .px(ui::px(20))
          .pt(ui::px(18))
          .pb(ui::px(look.header_bottom))
          .child(ui::div()
                     .flex()
                     .flex_col()
                     .gap(ui::px(2))
                     .child(ui::div()
                                .text_size(c.text_size(15))
                                .font_weight(ui::FontWeight::Semibold)
                                .text_color(c.text)
                                .child(ui::text(look.title)))
                     .when(!look.description.empty(),
                           [&](ui::Div d) {
                             // An empty description adds no element at all, so no gap is left
                             // under the title.
                             return std::move(d).child(ui::div()
                                                           .text_size(c.text_size(12.5f))
                                                           .text_color(c.muted_text)
                                                           .child(ui::text(look.description)));
                           }))
          .child(accessible_control(
              icon_button(look.name + "-close", {.size = 26, .radius = 6, .hover = c.hover_overlay})
                  .text_color(c.muted_text)
                  .child(ui::text("×")),
              controls, cx, c, {look.name + "-close", "Close", 400}, close_listener<V>(close)));
  // The width gives way in narrow windows: a look 620 wide inside a 700 pixel backdrop is held to
  // 0.82 × 700 = 574.
  ui::Div panel =
      ui::div()
          .id(look.name)
          .flex()
          .flex_col()
          .w(ui::px(look.width))
          .max_w(ui::relative(0.82f))
          .when(look.height > 0,
                [&](ui::Div d) {
                  // A height of 0 leaves the panel as tall as its content. A positive one is fixed
                  // but capped: 600 in a backdrop 500 high becomes 0.84 × 500 = 420.
                  return std::move(d).h(ui::px(look.height)).max_h(ui::relative(0.84f));
                })
          .when(!look.centred, [&](ui::Div d) { return std::move(d).mt(ui::px(look.top)); })
          .bg(c.background)
          .border_1()
          .border_color(c.border_subtle)
          .rounded(ui::px(look.radius))
          .shadows(
              {ui::BoxShadow{
                   ui::black().with_alpha(0.1f), {ui::px(0), ui::px(10)}, ui::px(15), ui::px(-3)},
               ui::BoxShadow{
                   ui::black().with_alpha(0.1f), {ui::px(0), ui::px(4)}, ui::px(6), ui::px(-4)}})
          .overflow_hidden()
          .on_mouse_down(ui::MouseButton::Left, cx.listener(keep))
          .child(std::move(header));
  // Only the header is inside so far; callers append their content after it, and the column layout
  // puts it below.
  return panel;
}

// A panel with the keyboard handling built in, for views that close through a named action in the
// overlay's key context.
template <class V>
ui::Div modal_overlay_panel(A11yRegistry& controls, const OverlayLook& look,
                            const std::type_identity_t<ViewClose<V>>& close, Overlay overlay,
                            std::string_view close_action, const ui::FocusHandle& focus,
                            const ViewColors& c, ui::Context<V>& cx) {
  // This listener runs `close` alone, without the cx.notify() that close_listener adds, so a
  // callback that needs a redraw here has to ask for it.
  return overlay_keyboard(overlay_panel<V>(controls, look, close, c, cx), controls, overlay, focus)
      .on_action_named(close_action,
                       cx.listener([close](V& v, const ui::Action&, ui::Window& window,
                                           ui::Context<V>& cx) { close(v, window, cx); }));
}

// Expects a panel made by overlay_panel, which stops its own left presses; any other panel would
// close the overlay when pressed.
template <class V>
ui::AnyElement overlay_backdrop(const OverlayLook& look, ui::Div panel,
                                const std::type_identity_t<ViewClose<V>>& close,
                                const ViewColors& c, ui::Context<V>& cx) {
  // Pinned to all four edges so that it covers its parent, and occluding so that the mouse does
  // not reach what lies behind. A panel that is not centred is aligned to the top, where the
  // margin set from look.top places it.
  return ui::div()
      .id(look.name + "-backdrop")
      .absolute()
      .top(ui::px(0))
      .left(ui::px(0))
      .right(ui::px(0))
      .bottom(ui::px(0))
      .flex()
      .justify_center()
      .when(look.centred, [](ui::Div d) { return std::move(d).items_center(); })
      .when(!look.centred, [](ui::Div d) { return std::move(d).items_start(); })
      .bg(c.scrim(look.backdrop_alpha))
      .occlude()
      .on_mouse_down(ui::MouseButton::Left, cx.listener(close_listener<V>(close)))
      .child(std::move(panel));
}

// The template bodies are in this .cpp, so other files can link only to the view types listed
// here. A new overlay view needs a row below and its header included above, or its calls fail at
// link time.
#define QV_OVERLAY_FRAME_FOR(V)                                                                   \
  template ui::Div overlay_panel<V>(A11yRegistry&, const OverlayLook&,                            \
                                    const std::type_identity_t<ViewClose<V>>&, const ViewColors&, \
                                    ui::Context<V>&);                                             \
  template ui::AnyElement overlay_backdrop<V>(const OverlayLook&, ui::Div,                        \
                                              const std::type_identity_t<ViewClose<V>>&,          \
                                              const ViewColors&, ui::Context<V>&);                \
  template ui::Div modal_overlay_panel<V>(                                                        \
      A11yRegistry&, const OverlayLook&, const std::type_identity_t<ViewClose<V>>&, Overlay,      \
      std::string_view, const ui::FocusHandle&, const ViewColors&, ui::Context<V>&);
QV_OVERLAY_FRAME_FOR(UpdatesOverlay)
QV_OVERLAY_FRAME_FOR(RemoteOverlay)
QV_OVERLAY_FRAME_FOR(Root)
QV_OVERLAY_FRAME_FOR(ShortcutsOverlay)
QV_OVERLAY_FRAME_FOR(HistoryOverlay)
QV_OVERLAY_FRAME_FOR(SchedulesOverlay)
QV_OVERLAY_FRAME_FOR(MemoryOverlay)
QV_OVERLAY_FRAME_FOR(PluginsPanel)
QV_OVERLAY_FRAME_FOR(McpOverlay)
QV_OVERLAY_FRAME_FOR(ProvidersOverlay)
#undef QV_OVERLAY_FRAME_FOR

}  // namespace app
