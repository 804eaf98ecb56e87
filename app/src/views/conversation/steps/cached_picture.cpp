#include "app/src/views/conversation/steps/cached_picture.h"

#include "app/src/core/root.h"
#include "app/src/work/picture_decode.h"

#include "ui/src/picture_elements.h"

#include <fmt/format.h>

namespace app {

std::optional<ui::ImageId> cached_picture(Root& root, const PictureHandle& picture, bool full) {
  if (!picture) return std::nullopt;
  const std::string key = fmt::format("{}:{}", picture->number, full ? 1 : 0);
  bool added = false;
  const CachedPicture& entry = use_cached_picture(*root.view.pictures, key, added);
  if (added) start_picture_decode(picture, key, root.sender);
  if (entry.state != CachedPicture::State::Ready) return std::nullopt;
  return entry.image;
}

ui::Div picture_box(const StepFrame& f, const PictureHandle& picture, bool full, PictureSize size,
                    float radius) {
  const auto image = cached_picture(f.root, picture, full);
  return ui::div()
      .w(ui::px(size.width))
      .h(ui::px(size.height))
      .flex_none()
      .rounded(ui::px(radius))
      .border_1()
      .border_color(f.c.border_subtle)
      .overflow_hidden()
      .when_some(image,
                 [&](ui::Div d, const auto& ready) {
                   return std::move(d).child(ui::img(ready).size_full().rounded(ui::px(radius)));
                 })
      .when(!image, [&](ui::Div d) { return std::move(d).bg(f.c.hover_overlay); });
}

}  // namespace app
