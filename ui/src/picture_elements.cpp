/*
 * Sizes pictures and icons from their style alone, with no child nodes, and at paint passes the
 * image or svg to the window's painter with its corner radii or tint resolved.
 */
#include "ui/src/picture_elements.h"

#include "ui/src/window.h"

namespace ui {
namespace {

// A fraction is taken of the shorter side, and each result is capped at half that side so that
// opposite corners can't overlap: in a 40 by 20 box, 0.75 gives 15, cut to 10. Auto leaves the
// corner square.
Pixels corner(const Length& l, const Size& s, Pixels rem) {
  Pixels limit = min(s.width, s.height) / 2;
  Pixels v = px(0);
  switch (l.kind) {
    case Length::Px: v = px(l.value); break;
    case Length::Rem: v = rem * l.value; break;
    case Length::Fraction: v = min(s.width, s.height) * l.value; break;
    case Length::Auto: break;
  }
  return min(v, limit);
}

}  // namespace

layout::NodeId ImageElement::request_layout(Window& window, App&) {
  return window.layout_engine().add(&style_.layout, {});
}

void ImageElement::paint(const Bounds& bounds, Window& window, App&) {
  Pixels rem = window.rem_size();
  const auto& r = style_.radii;
  Corners<Pixels> radii{corner(r.top_left, bounds.size, rem), corner(r.top_right, bounds.size, rem),
                        corner(r.bottom_right, bounds.size, rem),
                        corner(r.bottom_left, bounds.size, rem)};
  window.painter().image(id_, bounds, radii);
}

layout::NodeId SvgElement::request_layout(Window& window, App&) {
  // The ancestors' text style is in force while the tree is laid out, not at paint.
  inherited_ = window.text_style().color;
  return window.layout_engine().add(&style_.layout, {});
}

void SvgElement::paint(const Bounds& bounds, Window& window, App&) {
  // The element's own colour wins; the fallback is the one request_layout stored earlier in the
  // frame.
  Rgba color = style_.text.color ? *style_.text.color : inherited_;
  window.painter().svg(source_, bounds, color);
}

}  // namespace ui
