#include "app/src/views/media/lightbox.h"

#include "app/src/core/root.h"
#include "ui/src/picture_elements.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <cmath>

namespace app {

namespace {

const ui::Rgba kWhite{1, 1, 1, 1};

ui::Div lightbox_button(std::string id, std::string text, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .justify_center()
      .min_w(ui::px(32))
      .h(ui::px(30))
      .px(ui::px(8))
      .rounded(ui::px(7))
      .text_size(c.text_size(14))
      .text_color(kWhite.opacity(0.85f))
      .hover([](auto s) { return s.bg(kWhite.opacity(0.12f)); })
      .cursor_pointer()
      .child(ui::text(std::move(text)));
}

// Each zoom handler does nothing while the lightbox is closed.
template <class F>
auto zoom_handler(F step) {
  return [step](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    if (!r.view.media.lightbox) return;
    r.view.media.lightbox->zoom = step(r.view.media.lightbox->zoom);
    cx.notify();
  };
}

void close_lightbox(Root& r, ui::Context<Root>& cx) {
  r.view.media.lightbox.reset();
  cx.notify();
}

}  // namespace

void open_lightbox(Root& root, quelvarine::PictureHandle picture, std::string name,
                   std::optional<PixelSize> natural_size) {
  root.view.media.lightbox = Lightbox{std::move(picture), std::move(name), natural_size, 0};
}

float lightbox_zoom_out(float zoom) { return zoom > 1 ? 1 : 0; }
float lightbox_zoom_in(float zoom) { return zoom > 0 ? 2 : 1; }
float lightbox_click_zoom(float zoom) { return zoom <= 0 ? 1 : zoom < 2 ? 2 : 0; }

std::string lightbox_zoom_label(float zoom) {
  if (zoom <= 0) return "Fit";
  return fmt::format("{}%", std::lround(100 * zoom));
}

float lightbox_scale(float window_w, float window_h, float w, float h, float zoom) {
  if (zoom > 0) return zoom;
  const float sx = std::max(window_w - 96, 80.0f) / w;
  const float sy = std::max(window_h - 128, 80.0f) / h;
  float scale = std::isnan(sx) ? sy : std::isnan(sy) ? sx : std::min(sx, sy);
  return std::isnan(scale) ? 1 : std::min(scale, 1.0f);
}

std::optional<ui::AnyElement> render_lightbox(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                              const ViewColors& c) {
  if (!root.view.media.lightbox) return std::nullopt;
  const Lightbox& box = *root.view.media.lightbox;
  const ui::Size win = window.viewport_size();
  const float W = win.width.f(), H = win.height.f();
  const float w = box.natural_size ? float(box.natural_size->width) : W;
  const float h = box.natural_size ? float(box.natural_size->height) : H;
  const float scale = lightbox_scale(W, H, w, h, box.zoom);
  const float next = lightbox_click_zoom(box.zoom);
  const bool fitting = box.zoom <= 0;
  const auto image = cached_picture(*root.view.pictures, box.picture, PictureSizeClass::Full);
  auto close = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& x) {
    close_lightbox(r, x);
  };
  auto click = zoom_handler([next](float) { return next; });
  // The bar and the picture take their own presses; a press anywhere else reaches the backdrop.
  ui::Div picture =
      ui::div()
          .id("lightbox-image")
          .occlude()
          .flex_none()
          .w(ui::px(w * scale))
          .h(ui::px(h * scale))
          .rounded(ui::px(6))
          .bg(kWhite.opacity(0.06f))
          .when(box.zoom < 2, [](ui::Div d) { return std::move(d).cursor_pointer(); })
          .when_some(image,
                     [](ui::Div d, const DecodedPicture& p) {
                       return std::move(d).child(ui::img(p.image).size_full().rounded(ui::px(6)));
                     })
          .on_click(cx.listener(click));
  return ui::div()
      .absolute()
      .top(ui::px(0))
      .left(ui::px(0))
      .w(ui::px(W))
      .h(ui::px(H))
      .child(ui::div()
                 .id("lightbox-backdrop")
                 .absolute()
                 .top(ui::px(0))
                 .left(ui::px(0))
                 .size_full()
                 .bg(ui::Rgba{0, 0, 0, 0.86f})
                 .on_mouse_down(ui::MouseButton::Left, cx.listener(close)))
      .child(
          ui::div()
              .absolute()
              .top(ui::px(0))
              .left(ui::px(0))
              .size_full()
              .flex()
              .flex_col()
              .child(
                  ui::div()
                      .id("lightbox-bar")
                      .occlude()
                      .flex()
                      .flex_row()
                      .flex_none()
                      .items_center()
                      .justify_between()
                      .h(ui::px(52))
                      .px(ui::px(16))
                      .child(ui::div()
                                 .id("lightbox-name")
                                 .text_size(c.text_size(14))
                                 .text_color(kWhite.opacity(0.8f))
                                 .whitespace_nowrap()
                                 .child(ui::text(box.name)))
                      .child(ui::div()
                                 .flex()
                                 .flex_row()
                                 .items_center()
                                 .gap(ui::px(4))
                                 .child(lightbox_button("lightbox-out", "−", c)
                                            .on_click(cx.listener(zoom_handler(lightbox_zoom_out))))
                                 .child(lightbox_button("lightbox-fit", "Fit", c)
                                            .on_click(cx.listener(
                                                zoom_handler([](float) { return 0.0f; }))))
                                 .child(lightbox_button("lightbox-in", "+", c)
                                            .on_click(cx.listener(zoom_handler(lightbox_zoom_in))))
                                 .child(ui::div()
                                            .id("lightbox-zoom")
                                            .w(ui::px(52))
                                            .flex()
                                            .justify_center()
                                            .text_size(c.text_size(12.5f))
                                            .text_color(kWhite.opacity(0.6f))
                                            .child(ui::text(lightbox_zoom_label(box.zoom))))
                                 .child(lightbox_button("lightbox-close", "✕", c)
                                            .on_click(cx.listener(close)))))
              .child(
                  ui::div()
                      .id("lightbox-stage")
                      .flex()
                      .flex_1()
                      .min_h(ui::px(0))
                      .p(ui::px(24))
                      .overflow_scroll()
                      .when(fitting,
                            [](ui::Div d) { return std::move(d).items_center().justify_center(); })
                      .child(std::move(picture))));
}

}  // namespace app
