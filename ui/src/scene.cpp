/*
 * Turns paint calls into one list of primitives whose order is the paint order. Calls that could
 * show nothing are dropped on entry. Clip and layer pushes are counted, so a pop with no open push
 * of its kind is reported and left out of the list.
 */
#include "ui/src/scene.h"

#include <cstdio>

#include "ui/src/text_system_layout.h"

namespace ui {

void Scene::shadow(const Bounds& bounds, const Corners<Pixels>& radii, const BoxShadow& shadow) {
  if (shadow.color.transparent()) return;
  primitives_.push_back(scene::Shadow{bounds, radii, shadow});
}

void Scene::quad(const Quad& quad) {
  if (quad.bounds.empty()) return;
  primitives_.push_back(quad);
}

void Scene::text(const TextLayout& layout, Point origin) {
  // Only the text system's own layout is kept. shared_from_this gives the scene a share in it, so
  // the layout must already be owned by a shared_ptr.
  auto* shaped = dynamic_cast<const ShapedTextLayout*>(&layout);
  if (shaped == nullptr) return;
  primitives_.push_back(scene::Text{shaped->shared_from_this(), origin});
}

void Scene::image(ImageId image, const Bounds& bounds, const Corners<Pixels>& radii) {
  if (image == 0 || bounds.empty()) return;
  primitives_.push_back(scene::Image{image, bounds, radii});
}

void Scene::svg(std::string_view source, const Bounds& bounds, Rgba color) {
  svg(source, bounds, color, 0);
}

void Scene::svg(std::string_view source, const Bounds& bounds, Rgba color, float rotation_radians) {
  if (bounds.empty() || color.transparent()) return;
  // The source is copied, so the caller's view need only live for the call.
  primitives_.push_back(scene::Svg{std::string(source), bounds, color, rotation_radians});
}

void Scene::path(const PathStroke& path) {
  if (path.points.size() < 2) return;
  primitives_.push_back(path);
}

void Scene::push_clip(const Bounds& bounds, const Corners<Pixels>& radii) {
  // A clip is recorded even when its bounds are empty, because its pop will be recorded too and
  // the two must pair up.
  ++open_clips_;
  primitives_.push_back(scene::PushClip{bounds, radii});
}

void Scene::push_scroll_clip(const Bounds& bounds, const Corners<Pixels>& radii,
                             const ScrollLayer& layer) {
  ++open_clips_;
  primitives_.push_back(scene::PushClip{bounds, radii, layer});
}

void Scene::pop_clip() {
  if (open_clips_ == 0) {
    std::fputs("scene: a clip was popped that was never pushed\n", stderr);
    return;
  }
  --open_clips_;
  primitives_.push_back(scene::PopClip{});
}

void Scene::push_layer(float opacity) {
  ++open_layers_;
  primitives_.push_back(scene::PushLayer{opacity});
}

void Scene::pop_layer() {
  if (open_layers_ == 0) {
    std::fputs("scene: a layer was popped that was never pushed\n", stderr);
    return;
  }
  --open_layers_;
  primitives_.push_back(scene::PopLayer{});
}

void Scene::line(std::shared_ptr<const ShapedLine> line, Point origin, Pixels line_height) {
  if (line) primitives_.push_back(scene::Line{std::move(line), origin, line_height});
}

void Scene::wrapped_line(std::shared_ptr<const WrappedLine> line, Point origin,
                         Pixels line_height) {
  if (line) primitives_.push_back(scene::Wrapped{std::move(line), origin, line_height});
}

void Scene::clear() {
  // The counts go back to zero with the list; otherwise a pop in the next frame could match a push
  // that is gone.
  primitives_.clear();
  open_clips_ = 0;
  open_layers_ = 0;
}

}  // namespace ui
