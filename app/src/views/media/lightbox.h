#pragma once
// The picture lightbox: one picture over the whole window, fitted or at 100 % or 200 %, with a
// bar naming it and its zoom buttons. Opening it always starts at fit.
#include "app/src/model/media_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"
#include "ui/src/geometry.h"

#include <optional>
#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

void open_lightbox(Root& root, quelvarine::PictureHandle picture, std::string name,
                   std::optional<PixelSize> natural_size);

// The zoom steps: "−", "+" and a click on the picture (fit, 100 %, 200 %, fit).
float lightbox_zoom_out(float zoom);
float lightbox_zoom_in(float zoom);
float lightbox_click_zoom(float zoom);
// "Fit", "100%", "200%".
std::string lightbox_zoom_label(float zoom);
// The scale a picture of w × h is drawn at in a window of W × H.
float lightbox_scale(float window_w, float window_h, float w, float h, float zoom);
// The stage's scroll offset after the picture's scale went from `before` to `after`: the point of
// the picture at the stage's centre stays there (a picture no larger than the stage is centred
// in it and not scrolled).
ui::Point lightbox_offset_for_zoom(ui::Size stage, ui::Size picture, float before, float after,
                                   ui::Point offset);

// The lightbox while one is open; none otherwise.
std::optional<ui::AnyElement> render_lightbox(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                              const ViewColors& c);

}  // namespace app
