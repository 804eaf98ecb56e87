// Recording a row: Pango's own renderer logic walks the line (runs, their attributes, the
// backgrounds, underlines and strike-throughs it derives), and a renderer of ours takes down what
// each call would paint, where Pango's cairo renderer would paint it.

#include <pango/pangocairo.h>

#include <memory>

#include "ui/src/text_paint_recording.h"

namespace ui {

struct TextPaintRecording::Recorder {
  TextPaintRecording* into = nullptr;
  bool exact = true;

  Source source(PangoRenderer* renderer, PangoRenderPart part) const {
    Source out;
    if (const PangoColor* color = pango_renderer_get_color(renderer, part)) {
      out.red = color->red;
      out.green = color->green;
      out.blue = color->blue;
      out.has_color = true;
    }
    out.alpha = pango_renderer_get_alpha(renderer, part);
    return out;
  }

  void glyphs(PangoRenderer* renderer, PangoFont* font, PangoGlyphString* glyphs, int x, int y) {
    if (!exact) return;
    cairo_scaled_font_t* scaled = PANGO_IS_CAIRO_FONT(font)
                                      ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font))
                                      : nullptr;
    // Without its cairo font Pango paints every glyph as a hex box.
    if (scaled == nullptr || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
      exact = false;
      return;
    }
    const size_t first = into->glyphs_.size();
    int x_position = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& gi = glyphs->glyphs[i];
      const PangoGlyph glyph = gi.glyph;
      if (glyph != PANGO_GLYPH_EMPTY) {
        if ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) {
          // Pango draws no hex box for a space; any other is drawn by Pango alone.
          if (glyph != (0x20 | PANGO_GLYPH_UNKNOWN_FLAG)) exact = false;
        } else if (gi.attr.is_color) {
          exact = false;  // colour glyphs: left to Pango, which may treat their alpha apart
        } else {
          into->glyphs_.push_back({glyph, x_position + gi.geometry.x_offset, gi.geometry.y_offset});
        }
      }
      x_position += gi.geometry.width;
    }
    if (!exact) return;
    const size_t count = into->glyphs_.size() - first;
    if (count == 0) return;
    Op op;
    op.font = cairo_scaled_font_reference(scaled);
    op.x = x;
    op.y = y;
    op.first = uint32_t(first);
    op.count = uint32_t(count);
    op.source = source(renderer, PANGO_RENDER_PART_FOREGROUND);
    into->ops_.push_back(op);
  }

  void rectangle(PangoRenderer* renderer, PangoRenderPart part, int x, int y, int width,
                 int height) {
    if (!exact) return;
    Op op;
    op.x = x;
    op.y = y;
    op.width = width;
    op.height = height;
    op.source = source(renderer, part);
    into->ops_.push_back(op);
  }

  // The renderer instance, a GObject of a type of our own that Pango's renderer logic calls.
  struct Instance {
    PangoRenderer parent;
    Recorder* recorder;
  };
  struct Class {
    PangoRendererClass parent;
  };

  static Recorder& of(PangoRenderer* renderer) {
    return *reinterpret_cast<Instance*>(renderer)->recorder;
  }

  static void draw_glyphs(PangoRenderer* renderer, PangoFont* font, PangoGlyphString* glyphs, int x,
                          int y) {
    of(renderer).glyphs(renderer, font, glyphs, x, y);
  }
  // Pango's cairo renderer paints a glyph item as its glyphs on an image surface, which shows
  // no text clusters.
  static void draw_glyph_item(PangoRenderer* renderer, const char*, PangoGlyphItem* item, int x,
                              int y) {
    of(renderer).glyphs(renderer, item->item->analysis.font, item->glyphs, x, y);
  }
  static void draw_rectangle(PangoRenderer* renderer, PangoRenderPart part, int x, int y, int width,
                             int height) {
    of(renderer).rectangle(renderer, part, x, y, width, height);
  }
  // What Pango's cairo renderer paints as paths of its own.
  static void draw_error_underline(PangoRenderer* renderer, int, int, int, int) {
    of(renderer).exact = false;
  }
  static void draw_shape(PangoRenderer* renderer, PangoAttrShape*, int, int) {
    of(renderer).exact = false;
  }
  static void draw_trapezoid(PangoRenderer* renderer, PangoRenderPart, double, double, double,
                             double, double, double) {
    of(renderer).exact = false;
  }

  static GType type() {
    static const GType registered = [] {
      GTypeInfo info{};
      info.class_size = sizeof(Class);
      info.class_init = [](gpointer klass, gpointer) {
        auto* renderer = static_cast<PangoRendererClass*>(klass);
        renderer->draw_glyphs = draw_glyphs;
        renderer->draw_glyph_item = draw_glyph_item;
        renderer->draw_rectangle = draw_rectangle;
        renderer->draw_error_underline = draw_error_underline;
        renderer->draw_shape = draw_shape;
        renderer->draw_trapezoid = draw_trapezoid;
      };
      info.instance_size = sizeof(Instance);
      return g_type_register_static(PANGO_TYPE_RENDERER, "UiTextPaintRecorder", &info,
                                    GTypeFlags(0));
    }();
    return registered;
  }

  struct Unref {
    void operator()(PangoRenderer* renderer) const { g_object_unref(renderer); }
  };

  // Walks `line` as Pango paints it, into this recorder; one renderer serves a thread's
  // recordings.
  void walk(PangoLayoutLine* line) {
    thread_local std::unique_ptr<PangoRenderer, Unref> renderer(
        static_cast<PangoRenderer*>(g_object_new(type(), nullptr)));
    auto* instance = reinterpret_cast<Instance*>(renderer.get());
    instance->recorder = this;
    pango_renderer_draw_layout_line(renderer.get(), line, 0, 0);
    instance->recorder = nullptr;
  }
};

void TextPaintRecording::record(std::span<PangoLayoutLine* const> rows) {
  if (made_) return;
  made_ = true;
  rows_.resize(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const size_t first = ops_.size(), glyph = glyphs_.size();
    Recorder recorder{this};
    recorder.walk(rows[r]);
    if (recorder.exact) {
      rows_[r] = {uint32_t(first), uint32_t(ops_.size() - first), RowState::Recorded};
    } else {
      truncate(first, glyph);
      rows_[r].state = RowState::ThroughPango;
      ++through_pango_;
    }
  }
  // The line is kept in the text system's caches for as long as it shows: no spare room.
  ops_.shrink_to_fit();
  glyphs_.shrink_to_fit();
}

void TextPaintRecording::record_glyphs(std::span<const GlyphRun> runs,
                                       std::span<const uint32_t> indices,
                                       std::span<const int32_t> positions) {
  if (made_) return;
  made_ = true;
  ops_.reserve(runs.size());
  glyphs_.reserve(indices.size());
  for (const GlyphRun& run : runs) {
    if (run.count == 0) continue;
    Op op;
    op.font = cairo_scaled_font_reference(run.font);
    op.x = run.x;
    op.first = uint32_t(glyphs_.size());
    op.count = run.count;
    op.source = Source{run.red, run.green, run.blue, run.alpha, true};
    for (uint32_t i = run.first; i < run.first + run.count; ++i)
      glyphs_.push_back({indices[i], positions[i], 0});
    ops_.push_back(op);
  }
  rows_.push_back({0, uint32_t(ops_.size()), RowState::Recorded});
}

}  // namespace ui
