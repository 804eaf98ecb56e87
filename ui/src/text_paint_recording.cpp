// Painting a recorded row with cairo: the calls Pango's cairo renderer makes for the row, with
// the same arguments, computed the same way in double from the same base point.

#include "ui/src/text_paint_recording.h"

#include <pango/pangocairo.h>

#include <array>
#include <optional>
#include <vector>

namespace ui {

namespace {

// Runs of up to this many glyphs are laid out on the stack, as Pango's renderer does.
constexpr size_t kStackGlyphs = 256;

}  // namespace

TextPaintRecording::~TextPaintRecording() { truncate(0, 0); }

void TextPaintRecording::truncate(size_t first, size_t glyph) {
  for (size_t i = first; i < ops_.size(); ++i) {
    if (ops_[i].font != nullptr) cairo_scaled_font_destroy(ops_[i].font);
  }
  ops_.resize(first);
  glyphs_.resize(glyph);
}

void TextPaintRecording::paint_through_pango(cairo_t* cr, PangoLayoutLine* line, double x,
                                             double y) {
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout_line(cr, line);
}

void TextPaintRecording::replay(cairo_t* cr, size_t row, double x, double y) const {
  // Pango starts from the current point as cairo holds it (in fixed point), so the origin is
  // read back the same way; and it leaves the current point there.
  cairo_move_to(cr, x, y);
  const Row& span = rows_[row];
  if (span.count == 0) return;
  double base_x = 0, base_y = 0;
  cairo_get_current_point(cr, &base_x, &base_y);
  // A part without a colour of its own paints with the caller's source, which Pango's renderer
  // finds again each time because it saves and restores the context around every run.
  cairo_pattern_t* callers = cairo_get_source(cr);
  cairo_save(cr);
  std::optional<Source> current;
  std::array<cairo_glyph_t, kStackGlyphs> stack;
  std::vector<cairo_glyph_t> heap;
  for (uint32_t k = span.first; k < span.first + span.count; ++k) {
    const Op& op = ops_[k];
    if (current != op.source) {
      current = op.source;
      const Source& s = op.source;
      if (!s.has_color && s.alpha == 0) {
        cairo_set_source(cr, callers);
      } else {
        double r = 0, g = 0, b = 0, a = 1;
        if (s.has_color) {
          r = s.red / 65535.;
          g = s.green / 65535.;
          b = s.blue / 65535.;
        } else if (cairo_pattern_get_type(callers) == CAIRO_PATTERN_TYPE_SOLID) {
          cairo_pattern_get_rgba(callers, &r, &g, &b, &a);
        }
        if (s.alpha != 0) a = s.alpha / 65535.;
        cairo_set_source_rgba(cr, r, g, b, a);
      }
    }
    const double ox = base_x + double(op.x) / PANGO_SCALE;
    const double oy = base_y + double(op.y) / PANGO_SCALE;
    if (op.font == nullptr) {
      cairo_rectangle(cr, ox, oy, double(op.width) / PANGO_SCALE, double(op.height) / PANGO_SCALE);
      cairo_fill(cr);
      continue;
    }
    cairo_glyph_t* out = stack.data();
    if (op.count > kStackGlyphs) {
      heap.resize(op.count);
      out = heap.data();
    }
    for (uint32_t i = 0; i < op.count; ++i) {
      const Glyph& glyph = glyphs_[op.first + i];
      out[i].index = glyph.index;
      out[i].x = ox + double(glyph.x) / PANGO_SCALE;
      out[i].y = glyph.y == 0 ? oy : oy + double(glyph.y) / PANGO_SCALE;
    }
    cairo_set_scaled_font(cr, op.font);
    cairo_show_glyphs(cr, out, int(op.count));
  }
  cairo_restore(cr);
  cairo_move_to(cr, base_x, base_y);
}

}  // namespace ui
