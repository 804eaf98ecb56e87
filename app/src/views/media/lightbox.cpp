/*
 * Shows one picture over the whole window, with a bar of zoom buttons above a scrolling stage. All
 * state is the optional Lightbox in the root's media view: opening fills it, closing resets it,
 * and the handlers change it and ask for a redraw. A zoom of 0 means fit to the window, and any
 * larger value is the scale itself. Drawing and the zoom handlers both go through lightbox_scale,
 * so the scroll offset is worked out for the size that is drawn.
 */
#include "app/src/views/media/lightbox.h"

#include "app/src/core/media_view_state.h"
#include "app/src/core/picture_cache.h"
#include "app/src/core/root.h"
#include "app/src/model/output_text.h"
#include "ui/src/picture_elements.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

const ui::Rgba kWhite{1, 1, 1, 1};
const ui::Rgba kBarColor{0.07f, 0.07f, 0.08f, 1};

// The colours are fixed whites because the bar is dark under any theme; only the text size comes
// from `c`. Callers add the click listener.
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

// The bar's height and the stage's padding around the picture.
constexpr float kBarHeight = 52, kStagePadding = 24;

// The picture's own size, or the window's when it is not known.
ui::Size natural_or(const Lightbox& box, ui::Size window) {
  // An unknown size is treated as that of the window. In a window of 1000 by 800 the picture is
  // then fitted at min(904 / 1000, 672 / 800) = 0.84.
  if (!box.natural_size) return window;
  return {ui::px(float(box.natural_size->width)), ui::px(float(box.natural_size->height))};
}

// Each zoom handler does nothing while the lightbox is closed; the picture keeps its centre.
template <class F>
auto zoom_handler(F step) {
  // `step` maps the current zoom to the new one. The event's type is left open because no handler
  // reads it.
  return [step](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    if (!r.view.media->lightbox) return;
    Lightbox& box = *r.view.media->lightbox;
    const ui::Size win = window.viewport_size();
    const ui::Size picture = natural_or(box, win);
    const float zoom = step(box.zoom);
    // Turns a zoom into a real scale, which a zoom of 0 does not give by itself.
    auto scale = [&](float z) {
      return lightbox_scale(win.width.f(), win.height.f(), picture.width.f(), picture.height.f(),
                            z);
    };
    // The stage is the window without the bar, matching the layout in render_lightbox.
    const ui::Size stage{win.width, win.height - ui::px(kBarHeight)};
    // Uses the old zoom and the old offset, so it has to run before `box.zoom` is changed; after
    // that, both scales would be equal and the centre would be lost.
    box.stage.set_offset(
        lightbox_offset_for_zoom(stage, picture, scale(box.zoom), scale(zoom), box.stage.offset()));
    box.zoom = zoom;
    cx.notify();
  };
}

void close_lightbox(Root& r, ui::Context<Root>& cx) {
  r.view.media->lightbox.reset();
  cx.notify();
}

}  // namespace

void open_lightbox(Root& root, quelvarine::PictureHandle picture, std::string name,
                   std::optional<PixelSize> natural_size) {
  // Replaces a picture that is already open, and starts at zoom 0, fitted.
  root.view.media->lightbox = Lightbox{std::move(picture), std::move(name), natural_size, 0};
}

// Steps down from 2 to 1, then from 1 to 0, and stays at 0.
float lightbox_zoom_out(float zoom) { return zoom > 1 ? 1 : 0; }
// Steps up from 0 to 1, then from 1 to 2, and stays at 2.
float lightbox_zoom_in(float zoom) { return zoom > 0 ? 2 : 1; }
// Clicks on the picture go round: 0, 1, 2 and back to 0.
float lightbox_click_zoom(float zoom) { return zoom <= 0 ? 1 : zoom < 2 ? 2 : 0; }

// Names the zoom and not the scale in use: a fitted picture reads "Fit" whatever its size, 1 reads
// "100%" and 2 reads "200%".
std::string lightbox_zoom_label(float zoom) {
  if (zoom <= 0) return "Fit";
  return fmt::format("{}%", std::lround(100 * zoom));
}

// Fits both sides and never enlarges. A picture of 1808 by 1000 in a window of 1000 by 800 gives
// min(904 / 1808, 672 / 1000) = 0.5, while one of 100 by 100 stays at 1. The margins exceed the
// bar and stage padding together, so a fitted picture needs no scrolling unless the window is so
// small that the floor of 80 applies.
float lightbox_scale(float window_w, float window_h, float w, float h, float zoom) {
  if (zoom > 0) return zoom;
  const float sx = std::max(window_w - 96, 80.0f) / w;
  const float sy = std::max(window_h - 128, 80.0f) / h;
  // Comparisons with NaN are false, so std::min could return either side. A NaN axis is therefore
  // left out here, and if both are NaN the scale is 1. A zero side gives infinity, which the
  // minimum and the cap of 1 handle.
  float scale = std::isnan(sx) ? sy : std::isnan(sy) ? sx : std::min(sx, sy);
  return std::isnan(scale) ? 1 : std::min(scale, 1.0f);
}

// Finds the scroll offset that keeps the same point of the picture at the middle of the stage,
// each axis by itself. Offsets run from 0 down to negative values. For a stage of 1000 and a
// picture of 1000 going from scale 0.5 to 1, the picture began at 250, its centre fraction is 0.5,
// and the new offset is 500 - 500 - 24 = -24.
ui::Point lightbox_offset_for_zoom(ui::Size stage, ui::Size picture, float before, float after,
                                   ui::Point offset) {
  auto axis = [](float view, float size, float before, float after, float at) {
    const float was = size * before, now = size * after, pad = 2 * kStagePadding;
    // Where the picture began in the stage, and which fraction of it sat at the centre.
    const float origin = was + pad <= view ? (view - was) / 2 : kStagePadding + at;
    // The clamp keeps the point inside the picture when the stage's middle lies beyond its edge. A
    // picture with no extent uses its middle, which avoids dividing by zero.
    const float centre = was > 0 ? std::clamp((view / 2 - origin) / was, 0.0f, 1.0f) : 0.5f;
    // A picture that fits is centred by the layout and needs no offset. Returning here also
    // guarantees that the lower bound below is negative, as std::clamp needs its bounds in order.
    if (now + pad <= view) return 0.0f;
    // The lower bound shows the picture's far edge with its padding, and 0 shows the near one, so
    // the stage cannot scroll past either.
    return std::clamp(view / 2 - centre * now - kStagePadding, view - now - pad, 0.0f);
  };
  return {ui::px(axis(stage.width.f(), picture.width.f(), before, after, offset.x.f())),
          ui::px(axis(stage.height.f(), picture.height.f(), before, after, offset.y.f()))};
}

// Returns nothing while the lightbox is closed, so the caller has no layer to add.
std::optional<ui::AnyElement> render_lightbox(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                              const ViewColors& c) {
  if (!root.view.media->lightbox) return std::nullopt;
  const Lightbox& box = *root.view.media->lightbox;
  const ui::Size win = window.viewport_size();
  const float W = win.width.f(), H = win.height.f();
  const ui::Size natural = natural_or(box, win);
  const float w = natural.width.f(), h = natural.height.f();
  const float scale = lightbox_scale(W, H, w, h, box.zoom);
  // Worked out from the zoom being drawn and captured by value, so the click handler ignores the
  // zoom it is passed.
  const float next = lightbox_click_zoom(box.zoom);
  // While there is no decoded picture, the box is drawn at its final size with a faint fill, and
  // clicks on it still zoom.
  const auto image = cached_picture(*root.view.pictures, box.picture, PictureSizeClass::Full);
  // Takes any event type, since the backdrop calls it on a mouse press and the close button on a
  // click.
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
          // Centred while it fits the stage, from the stage's start (scrolled) once it is larger.
          .m_auto()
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
  // The backdrop comes first so that the bar and stage are painted over it. The stage must keep
  // using kBarHeight, kStagePadding and `box.stage`: zoom_handler computes its offsets from those
  // two constants and writes them to that scroll handle, so a different padding here would shift
  // the picture on each zoom.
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
                  // The bar is solid: what lies under it (the rail, a pane's header) does not show
                  // through its buttons.
                  ui::div()
                      .id("lightbox-bar")
                      .occlude()
                      .flex()
                      .flex_row()
                      .flex_none()
                      .items_center()
                      .justify_between()
                      .h(ui::px(kBarHeight))
                      .px(ui::px(16))
                      .bg(kBarColor)
                      .border_b_1()
                      .border_color(kWhite.opacity(0.08f))
                      .child(ui::div()
                                 .id("lightbox-name")
                                 .text_size(c.text_size(14))
                                 .text_color(kWhite.opacity(0.8f))
                                 .whitespace_nowrap()
                                 .child(ui::text(shown_file_name(box.name))))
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
              .child(ui::div()
                         .id("lightbox-stage")
                         .flex()
                         .flex_1()
                         .min_h(ui::px(0))
                         .p(ui::px(kStagePadding))
                         .overflow_scroll()
                         .track_scroll(box.stage)
                         .child(std::move(picture))));
}

}  // namespace app
