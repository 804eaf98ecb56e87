#pragma once
// The Pango layout behind shaped text; private to the text system and the renderer.

#include <cstddef>

#include "ui/src/geometry.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;

namespace ui {

class ShapedLine;
class WrappedLine;

class PangoText {
 public:
  PangoText() = default;
  ~PangoText();
  PangoText(const PangoText&) = delete;
  PangoText& operator=(const PangoText&) = delete;

  PangoLayout* layout = nullptr;
};

// The Pango line a shaped line, or a row of a wrapped one, is painted from. Shaping thread only.
PangoLayoutLine* pango_line(const ShapedLine& line);
PangoLayoutLine* pango_line(const WrappedLine& line, size_t row);

// Where the baseline of a row whose top is at `top` lies: on a whole pixel so glyphs stay crisp,
// a half going down the page wherever the row stands, so that a row moved by whole pixels is
// drawn the same, moved.
double text_baseline(Pixels top, Pixels line_height, Pixels ascent, Pixels descent);

}  // namespace ui
