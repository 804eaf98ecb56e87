/*
 * Asks the picture cache for the image each time the box is built and draws the placeholder until
 * there is one. The box takes its size from the caller and not from the image, so the layout
 * around it does not move when the picture arrives.
 */
#include "app/src/views/conversation/steps/cached_picture.h"

#include "app/src/core/root.h"

#include "app/src/core/picture_cache.h"
#include "ui/src/picture_elements.h"

namespace app {

ui::Div picture_box(const StepFrame& f, const PictureHandle& picture, bool full, PictureSize size,
                    float radius) {
  const auto image = cached_picture(*f.root.view.pictures, picture,
                                    full ? PictureSizeClass::Large : PictureSizeClass::Thumbnail);
  return ui::div()
      .w(ui::px(size.width))
      .h(ui::px(size.height))
      .flex_none()
      .rounded(ui::px(radius))
      .border_1()
      .border_color(f.c.border_subtle)
      .overflow_hidden()
      .when_some(
          image,
          [&](ui::Div d, const auto& ready) {
            // The image repeats the frame's radius so that its corners follow the border.
            return std::move(d).child(ui::img(ready.image).size_full().rounded(ui::px(radius)));
          })
      .when(!image, [&](ui::Div d) { return std::move(d).bg(f.c.hover_overlay); });
}

}  // namespace app
