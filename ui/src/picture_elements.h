#pragma once
// img(id): a decoded picture from the image store, stretched over the box and clipped to its
// corner radii. svg(source): an SVG file or a name in the icon set, tinted with the text colour
// (its own `text_color` or the one it inherits).

#include <string>

#include "ui/src/element.h"
#include "ui/src/paint.h"
#include "ui/src/style.h"
#include "ui/src/styled.h"

namespace ui {

class ImageElement final : public Element, public Styled<ImageElement> {
 public:
  explicit ImageElement(ImageId id) : id_(id) {}
  template <class F>
  ImageElement&& apply_style(F&& f) {
    f(style_);
    return std::move(*this);
  }
  layout::NodeId request_layout(Window& window, App& app) override;
  void paint(const Bounds& bounds, Window& window, App& app) override;

 private:
  Style style_;
  ImageId id_;
};

class SvgElement final : public Element, public Styled<SvgElement> {
 public:
  explicit SvgElement(std::string source) : source_(std::move(source)) {}
  template <class F>
  SvgElement&& apply_style(F&& f) {
    f(style_);
    return std::move(*this);
  }
  layout::NodeId request_layout(Window& window, App& app) override;
  void paint(const Bounds& bounds, Window& window, App& app) override;

 private:
  Style style_;
  std::string source_;
  Rgba inherited_;
};

inline ImageElement img(ImageId id) { return ImageElement(id); }
inline SvgElement svg(std::string source) { return SvgElement(std::move(source)); }

}  // namespace ui
