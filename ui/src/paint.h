#pragma once
// The seam between elements and the scene: during a frame's paint step elements call these,
// in back-to-front order, and the scene builder records them for the renderer.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/src/color.h"
#include "ui/src/geometry.h"

namespace ui {

class TextLayout;

struct GradientStop {
  float position = 0;  // 0..1 along the gradient line
  Rgba color;
  bool operator==(const GradientStop&) const = default;
};

// A CSS-style linear gradient: angle in degrees, 0 = towards the top, 90 = towards the right.
struct LinearGradient {
  float angle = 180;
  std::vector<GradientStop> stops;
  bool operator==(const LinearGradient&) const = default;
};

struct Background {
  Rgba color;  // painted when no gradient
  std::optional<LinearGradient> gradient;
  bool visible() const { return gradient || !color.transparent(); }
  bool operator==(const Background&) const = default;
};

enum class BorderStyle : uint8_t { Solid, Dashed };

struct BoxShadow {
  Rgba color;
  Point offset;
  Pixels blur;
  Pixels spread;
  bool operator==(const BoxShadow&) const = default;
};

// A rounded rectangle with an optional border drawn inside its bounds.
struct Quad {
  Bounds bounds;
  Background background;
  Edges<Pixels> border_widths;
  Rgba border_color;
  BorderStyle border_style = BorderStyle::Solid;
  Corners<Pixels> radii;
};

struct PathStroke {
  std::vector<Point> points;  // a polyline
  bool closed = false;
  Pixels width = px(1);
  Rgba color;
  std::optional<Rgba> fill;  // fills the closed polygon
};

// Identifies a decoded picture held by the image store; 0 is no picture.
using ImageId = uint64_t;

// What a scrolled element says of the content it paints under its clip: which element it is
// from frame to frame (`id`, never 0) and where its content stands in the clip (`offset`), so
// that a renderer keeping the last frame can move the content's pixels rather than paint them.
struct ScrollLayer {
  uint64_t id = 0;
  Point offset;
};

class Painter {
 public:
  virtual ~Painter() = default;

  virtual void shadow(const Bounds& bounds, const Corners<Pixels>& radii,
                      const BoxShadow& shadow) = 0;
  virtual void quad(const Quad& quad) = 0;
  // Draws a layout made by the window's TextMeasurer with its top-left at `origin`.
  virtual void text(const TextLayout& layout, Point origin) = 0;
  virtual void image(ImageId image, const Bounds& bounds, const Corners<Pixels>& radii) = 0;
  // `source` is a file path or an embedded icon name; the svg is tinted with `color`.
  virtual void svg(std::string_view source, const Bounds& bounds, Rgba color) = 0;
  virtual void path(const PathStroke& path) = 0;

  // Clips everything until the matching pop to a (rounded) rectangle; clips nest.
  virtual void push_clip(const Bounds& bounds, const Corners<Pixels>& radii) = 0;
  // A clip whose contents are a scrolled element's content, until the matching pop_clip.
  virtual void push_scroll_clip(const Bounds& bounds, const Corners<Pixels>& radii,
                                const ScrollLayer&) {
    push_clip(bounds, radii);
  }
  virtual void pop_clip() = 0;
  // A group composited with `opacity` when popped; layers nest.
  virtual void push_layer(float opacity) = 0;
  virtual void pop_layer() = 0;
};

}  // namespace ui
