#pragma once
// A frame's paint, recorded in back-to-front order for the renderer. Elements paint into it
// through the Painter seam; the extra calls cover what only the layer itself paints (shaped
// lines, rotated icons).

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ui/src/paint.h"

namespace ui {

class ShapedLine;
class WrappedLine;
class ShapedTextLayout;

namespace scene {

struct Shadow {
  Bounds bounds;
  Corners<Pixels> radii;
  BoxShadow shadow;
};
struct Text {
  std::shared_ptr<const ShapedTextLayout> layout;
  Point origin;
};
struct Line {
  std::shared_ptr<const ShapedLine> line;
  Point origin;
  Pixels line_height;
};
struct Wrapped {
  std::shared_ptr<const WrappedLine> line;
  Point origin;
  Pixels line_height;
};
struct Image {
  ImageId id = 0;
  Bounds bounds;
  Corners<Pixels> radii;
};
struct Svg {
  std::string source;
  Bounds bounds;
  Rgba color;
  float rotation = 0;  // radians, clockwise, about the centre
};
struct PushClip {
  Bounds bounds;
  Corners<Pixels> radii;
  ScrollLayer scroll;  // an id of 0: not a scrolled element's clip
};
struct PopClip {};
struct PushLayer {
  float opacity = 1;
};
struct PopLayer {};

using Primitive = std::variant<Shadow, Quad, Text, Line, Wrapped, Image, Svg, PathStroke, PushClip,
                               PopClip, PushLayer, PopLayer>;

}  // namespace scene

class Scene final : public Painter {
 public:
  void shadow(const Bounds& bounds, const Corners<Pixels>& radii, const BoxShadow& shadow) override;
  void quad(const Quad& quad) override;
  // Layouts from another measurer (not the text system) have no glyphs and paint nothing.
  void text(const TextLayout& layout, Point origin) override;
  void image(ImageId image, const Bounds& bounds, const Corners<Pixels>& radii) override;
  void svg(std::string_view source, const Bounds& bounds, Rgba color) override;
  void path(const PathStroke& path) override;
  void push_clip(const Bounds& bounds, const Corners<Pixels>& radii) override;
  void push_scroll_clip(const Bounds& bounds, const Corners<Pixels>& radii,
                        const ScrollLayer& layer) override;
  void pop_clip() override;
  void push_layer(float opacity) override;
  void pop_layer() override;

  void line(std::shared_ptr<const ShapedLine> line, Point origin, Pixels line_height);
  void wrapped_line(std::shared_ptr<const WrappedLine> line, Point origin, Pixels line_height);
  void svg(std::string_view source, const Bounds& bounds, Rgba color, float rotation_radians);

  const std::vector<scene::Primitive>& primitives() const { return primitives_; }
  void clear();

 private:
  std::vector<scene::Primitive> primitives_;
  int open_clips_ = 0;
  int open_layers_ = 0;
};

}  // namespace ui
