#include "ui/src/text_system.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "base/src/immortal.h"
#include "ui/src/fonts.h"
#include "ui/src/text_bidi.h"
#include "ui/src/text_recent_layouts.h"
#include "ui/src/text_system_layout.h"
#include "ui/src/text_system_pango.h"

namespace ui {

namespace {

float from_pango(int units) { return float(units) / float(PANGO_SCALE); }

// The width Pango wraps at for `width`.
int pango_width(Pixels width) { return int(std::max(width.f(), 0.0f) * PANGO_SCALE); }

// An empty family is the interface face; a monospace hint falls back to a monospace face.
std::string family_list(const Font& font) {
  std::string family = font.family.empty() ? std::string("Segoe UI") : font.family;
  if (font.monospace) family += ",monospace";
  return family;
}

PangoFontDescription* describe(const Font& font, Pixels size) {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, family_list(font).c_str());
  pango_font_description_set_weight(desc, PangoWeight(int(font.weight)));
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(desc, double(size.f()) * PANGO_SCALE);
  return desc;
}

guint16 channel(float v) { return guint16(std::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f); }

void insert(PangoAttrList* list, PangoAttribute* attr, guint start, guint end) {
  attr->start_index = start;
  attr->end_index = end;
  pango_attr_list_insert(list, attr);
}

PangoUnderline pango_underline(UnderlineStyle style) {
  switch (style) {
    case UnderlineStyle::Double: return PANGO_UNDERLINE_DOUBLE;
    case UnderlineStyle::Wavy: return PANGO_UNDERLINE_ERROR;
    case UnderlineStyle::Single: break;
  }
  return PANGO_UNDERLINE_SINGLE;
}

// The runs' styles as Pango attributes; the last run reaches to the end of the text.
PangoAttrList* attributes_for(std::span<const TextRun> runs) {
  PangoAttrList* list = pango_attr_list_new();
  // Words broken to fit a width are broken as they are, without an inserted hyphen.
  insert(list, pango_attr_insert_hyphens_new(FALSE), 0, G_MAXUINT);
  guint start = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    const TextRun& run = runs[i];
    guint end = i + 1 == runs.size() ? G_MAXUINT : start + guint(run.length);
    if (end == start) continue;
    // The layout's own description is the first run's font; a run in it needs no attribute,
    // and each font attribute costs the shaper a font lookup where it starts.
    if (i > 0 && !(run.font == runs.front().font && run.font_size == runs.front().font_size)) {
      PangoFontDescription* desc = describe(run.font, run.font_size);
      insert(list, pango_attr_font_desc_new(desc), start, end);
      pango_font_description_free(desc);
    }
    insert(
        list,
        pango_attr_foreground_new(channel(run.color.r), channel(run.color.g), channel(run.color.b)),
        start, end);
    insert(list, pango_attr_foreground_alpha_new(channel(run.color.a)), start, end);
    if (run.background) {
      const Rgba& bg = *run.background;
      insert(list, pango_attr_background_new(channel(bg.r), channel(bg.g), channel(bg.b)), start,
             end);
      insert(list, pango_attr_background_alpha_new(channel(bg.a)), start, end);
    }
    if (run.underline)
      insert(list, pango_attr_underline_new(pango_underline(run.underline_style)), start, end);
    if (run.strikethrough) insert(list, pango_attr_strikethrough_new(TRUE), start, end);
    if (run.overline) insert(list, pango_attr_overline_new(PANGO_OVERLINE_SINGLE), start, end);
    start = end;
  }
  return list;
}

void put(std::string& key, const void* data, size_t n) {
  key.append(static_cast<const char*>(data), n);
}
template <class T>
void put(std::string& key, const T& v) {
  put(key, &v, sizeof v);
}
void put_rgba(std::string& key, const Rgba& c) {
  put(key, c.r);
  put(key, c.g);
  put(key, c.b);
  put(key, c.a);
}

std::string cache_key(char kind, std::string_view text, std::span<const TextRun> runs, float wrap,
                      size_t clamp) {
  std::string key;
  key.reserve(text.size() + 32 + runs.size() * 48);
  key.push_back(kind);
  put(key, wrap);
  put(key, clamp);
  put(key, text.size());
  key.append(text);
  for (const TextRun& run : runs) {
    put(key, run.length);
    put(key, run.font_size.f());
    put(key, run.font.family.size());
    key.append(run.font.family);
    put(key, run.font.weight);
    uint8_t flags =
        uint8_t((run.font.italic ? 1 : 0) | (run.underline ? 2 : 0) | (run.strikethrough ? 4 : 0) |
                (run.background ? 8 : 0) | (run.font.monospace ? 16 : 0) | (run.overline ? 32 : 0));
    put(key, flags);
    put(key, run.underline_style);
    put_rgba(key, run.color);
    if (run.background) put_rgba(key, *run.background);
  }
  return key;
}

// Invalid UTF-8 (and NUL) bytes become "?" one for one, so byte offsets into the caller's text
// stay offsets into what Pango shapes.
std::string byte_for_byte_valid(std::string_view text) {
  std::string out(text);
  const char* start = out.data();
  const char* end = start + out.size();
  const char* at = start;
  while (at < end) {
    const char* bad = nullptr;
    if (g_utf8_validate(at, gssize(end - at), &bad)) break;
    out[size_t(bad - start)] = '?';
    at = bad + 1;
  }
  return out;
}

// What Pango is given for `text`, as many bytes long, so that byte offsets into the caller's text
// stay offsets into what Pango shapes: bytes that are no UTF-8 become "?", and controls nested
// past `kMaxBidiDepth` word joiners. A changed copy is kept in `held`.
std::string_view pango_text(std::string_view text, Paragraphs paragraphs, std::string& held) {
  std::string_view out = text;
  if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
    held = byte_for_byte_valid(text);
    out = held;
  }
  if (std::optional<std::string> within = within_bidi_depth(out, paragraphs)) {
    held = std::move(*within);
    out = held;
  }
  return out;
}

// The font map reads fontconfig's current configuration, so ours becomes the current one, once
// for the process: fontconfig keeps it for as long as fonts loaded from it live.
void install_font_config() {
  static const bool installed = [] {
    FcConfig* config = load_font_config();
    if (config == nullptr) return false;
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    return true;
  }();
  (void)installed;
}

}  // namespace

std::vector<TextRun> single_run(std::string_view text, const Font& font, Pixels font_size,
                                Rgba color) {
  TextRun run;
  run.length = text.size();
  run.font = font;
  run.font_size = font_size;
  run.color = color;
  return {run};
}

PangoText::~PangoText() {
  if (layout != nullptr) g_object_unref(layout);
}

namespace {

// The characters a line laid out without Pango may hold: printable ASCII, one byte each.
constexpr char kGridFirst = 0x20;
constexpr size_t kGridChars = 0x7F - 0x20;
bool grid_char(char c) { return c >= kGridFirst && c < 0x7F; }

}  // namespace

struct TextSystem::Impl {
  PangoFontMap* font_map = nullptr;
  PangoContext* context = nullptr;

  template <class T>
  struct Entry {
    T value;
    uint64_t used = 0;
  };
  std::unordered_map<std::string, Entry<std::shared_ptr<const ShapedLine>>> lines;
  std::unordered_map<std::string, Entry<std::vector<std::shared_ptr<const WrappedLine>>>> texts;
  std::unordered_map<std::string, Entry<std::shared_ptr<const TextLayout>>> layouts;
  // Texts whose every logical line was shaped into one row starting at the left, keyed by text
  // and runs alone: at any wrap width they fit, they wrap into those same rows. Layout measures a
  // text at the room it is offered, then wraps it again at the width it took; this spares the
  // second shaping.
  struct Unwrapped {
    std::vector<std::shared_ptr<const WrappedLine>> lines;  // all of the text's lines
    int widest = 0;                                         // in Pango units
  };
  std::unordered_map<std::string, Entry<Unwrapped>> unwrapped;
  uint64_t frame = 1;
  size_t hits = 0, misses = 0;
  // Every font a shaping used, held for the text system's life: a font whose last layout went
  // away is made again the next time its text shows, its glyphs, metrics and shaping tables read
  // anew. A window uses a few dozen faces and sizes.
  std::unordered_set<PangoFont*> fonts;

  Impl() {
    install_font_config();
    font_map = pango_cairo_font_map_new();
    context = pango_font_map_create_context(font_map);
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics keep advances independent of the device scale, so text measured once
    // lays out the same at every scale factor.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
  }

  ~Impl() {
    layouts.clear();
    lines.clear();
    texts.clear();
    unwrapped.clear();
    for (PangoFont* font : fonts) g_object_unref(font);
    if (context != nullptr) g_object_unref(context);
    if (font_map != nullptr) g_object_unref(font_map);
  }

  // The one door of a text to Pango: whatever is shaped, measured, wrapped or painted comes
  // through it, so what Pango must not be given is kept from it here.
  std::shared_ptr<PangoText> layout_for(std::string_view text, std::span<const TextRun> runs,
                                        Paragraphs paragraphs) {
    auto out = std::make_shared<PangoText>();
    out->layout = pango_layout_new(context);
    pango_layout_set_single_paragraph_mode(out->layout, paragraphs == Paragraphs::One);
    std::vector<TextRun> styled(runs.begin(), runs.end());
    if (styled.empty()) styled = single_run(text, Font{}, px(14), black());
    PangoFontDescription* desc = describe(styled.front().font, styled.front().font_size);
    pango_layout_set_font_description(out->layout, desc);
    pango_font_description_free(desc);
    std::string held;
    const std::string_view shaped = pango_text(text, paragraphs, held);
    pango_layout_set_text(out->layout, shaped.data(), int(shaped.size()));
    PangoAttrList* attrs = attributes_for(styled);
    pango_layout_set_attributes(out->layout, attrs);
    pango_attr_list_unref(attrs);
    return out;
  }

  // Holds the fonts of the runs of a shaped line.
  void hold_fonts(PangoLayoutLine* line) {
    for (GSList* l = line->runs; l != nullptr; l = l->next) {
      PangoFont* font = static_cast<PangoGlyphItem*>(l->data)->item->analysis.font;
      if (font != nullptr && fonts.insert(font).second) g_object_ref(font);
    }
  }

  // A face whose printable ASCII characters Pango shapes each to its own glyph and advance,
  // whatever stands beside them (no kerning, ligature or contextual form, no fallback face): a
  // line of such characters is laid out by adding up advances, as a terminal lays out its cells.
  struct GridFace {
    cairo_scaled_font_t* scaled = nullptr;  // the face's, held as long as `fonts` holds it
    int ascent = 0, descent = 0;            // of a line in it, in Pango units
    std::array<uint32_t, kGridChars> glyph{};
    std::array<int32_t, kGridChars> advance{};
  };
  // Per font and size: the face, or none when its lines are shaped by Pango.
  std::unordered_map<std::string, std::optional<GridFace>> grid_faces;

  const GridFace* grid_face(const Font& font, Pixels size);
  std::optional<GridFace> probe_grid_face(const Font& font, Pixels size);
  // The line laid out from its faces' glyphs, or none when Pango must shape it.
  std::shared_ptr<const WrappedLine> grid_line(std::string_view text, std::span<const TextRun> runs,
                                               std::optional<Pixels> width);

  std::shared_ptr<const ShapedLine> shape_line(std::string_view text,
                                               std::span<const TextRun> runs);
  std::shared_ptr<const WrappedLine> wrap_line(std::string_view text, std::span<const TextRun> runs,
                                               std::optional<Pixels> width);
};

std::shared_ptr<const ShapedLine> TextSystem::Impl::shape_line(std::string_view text,
                                                               std::span<const TextRun> runs) {
  auto pango = layout_for(text, runs, Paragraphs::One);
  auto line = std::make_shared<ShapedLine>();
  line->text_ = std::string(text);
  PangoLayoutLine* pl = pango_layout_get_line_readonly(pango->layout, 0);
  hold_fonts(pl);
  PangoRectangle logical;
  pango_layout_line_get_extents(pl, nullptr, &logical);
  line->width_ = px(from_pango(logical.width));
  line->ascent_ = px(from_pango(-logical.y));
  line->descent_ = px(from_pango(logical.height + logical.y));
  int x = 0;
  for (GSList* l = pl->runs; l != nullptr; l = l->next) {
    auto* run = static_cast<PangoGlyphItem*>(l->data);
    PangoGlyphString* glyphs = run->glyphs;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      int w = glyphs->glyphs[i].geometry.width;
      line->glyphs_.push_back({px(from_pango(x)), px(from_pango(w)),
                               size_t(run->item->offset + glyphs->log_clusters[i])});
      x += w;
    }
  }
  line->pango_ = std::move(pango);
  return line;
}

namespace {

// The largest character boundary at or before `at`.
size_t boundary_before(std::string_view text, size_t at) {
  at = std::min(at, text.size());
  size_t back = 0;
  while (at > 0 && back < 3 && at < text.size() &&
         (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
    --at;
    ++back;
  }
  return at;
}

}  // namespace

const TextSystem::Impl::GridFace* TextSystem::Impl::grid_face(const Font& font, Pixels size) {
  std::string key;
  put(key, size.f());
  put(key, font.weight);
  put(key, uint8_t((font.italic ? 1 : 0) | (font.monospace ? 2 : 0)));
  key.append(font.family);
  auto found = grid_faces.find(key);
  if (found == grid_faces.end())
    found = grid_faces.emplace(std::move(key), probe_grid_face(font, size)).first;
  return found->second ? &*found->second : nullptr;
}

std::optional<TextSystem::Impl::GridFace> TextSystem::Impl::probe_grid_face(const Font& font,
                                                                            Pixels size) {
  // Only a face of fixed advances can be one; the others are not probed, which would cost each
  // interface face a long shaping on its first use.
  PangoFontDescription* desc = describe(font, size);
  PangoFont* loaded = pango_context_load_font(context, desc);
  pango_font_description_free(desc);
  if (loaded == nullptr) return std::nullopt;
  PangoFontFace* face = pango_font_get_face(loaded);
  const bool fixed =
      face != nullptr && pango_font_family_is_monospace(pango_font_face_get_family(face));
  g_object_unref(loaded);
  if (!fixed) return std::nullopt;
  // Every ordered pair of the characters side by side, shaped by Pango as any line is: each
  // character must come out as one glyph of the one face, with the same glyph and advance
  // wherever it stands, for a sum of advances to lay out a line as Pango would.
  std::string probe;
  probe.reserve(kGridChars * kGridChars * 2);
  for (size_t a = 0; a < kGridChars; ++a)
    for (size_t b = 0; b < kGridChars; ++b) {
      probe.push_back(char(kGridFirst + int(a)));
      probe.push_back(char(kGridFirst + int(b)));
    }
  auto pango = layout_for(probe, single_run(probe, font, size, black()), Paragraphs::One);
  if (pango_layout_get_line_count(pango->layout) != 1) return std::nullopt;
  PangoLayoutLine* line = pango_layout_get_line_readonly(pango->layout, 0);
  GridFace out;
  std::array<bool, kGridChars> seen{};
  PangoFont* only = nullptr;
  size_t covered = 0;
  for (GSList* l = line->runs; l != nullptr; l = l->next) {
    auto* run = static_cast<PangoGlyphItem*>(l->data);
    PangoFont* run_font = run->item->analysis.font;
    if (run_font == nullptr || (only != nullptr && run_font != only)) return std::nullopt;
    only = run_font;
    const PangoGlyphString* glyphs = run->glyphs;
    if (glyphs->num_glyphs != run->item->length) return std::nullopt;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& gi = glyphs->glyphs[i];
      if (glyphs->log_clusters[i] != i || gi.geometry.x_offset != 0 || gi.geometry.y_offset != 0 ||
          gi.attr.is_color ||
          (gi.glyph != PANGO_GLYPH_EMPTY && (gi.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0))
        return std::nullopt;
      const size_t c = size_t(probe[size_t(run->item->offset + i)] - kGridFirst);
      if (!seen[c]) {
        seen[c] = true;
        out.glyph[c] = gi.glyph;
        out.advance[c] = gi.geometry.width;
      } else if (out.glyph[c] != gi.glyph || out.advance[c] != gi.geometry.width) {
        return std::nullopt;
      }
    }
    covered += size_t(glyphs->num_glyphs);
  }
  if (only == nullptr || covered != probe.size() || !PANGO_IS_CAIRO_FONT(only)) return std::nullopt;
  out.scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(only));
  if (out.scaled == nullptr || cairo_scaled_font_status(out.scaled) != CAIRO_STATUS_SUCCESS)
    return std::nullopt;
  hold_fonts(line);
  // The line's ascent and descent as a Pango line of this face has them.
  PangoLayoutIter* iter = pango_layout_get_iter(pango->layout);
  PangoRectangle logical;
  pango_layout_iter_get_line_extents(iter, nullptr, &logical);
  const int baseline = pango_layout_iter_get_baseline(iter);
  pango_layout_iter_free(iter);
  out.ascent = baseline - logical.y;
  out.descent = logical.y + logical.height - baseline;
  return out;
}

std::shared_ptr<const WrappedLine> TextSystem::Impl::grid_line(std::string_view text,
                                                               std::span<const TextRun> runs,
                                                               std::optional<Pixels> width) {
  if (text.empty() || text.size() > kWrapPieceBytes || runs.empty() ||
      !std::ranges::all_of(text, grid_char))
    return nullptr;
  std::vector<TextPaintRecording::GlyphRun> glyph_runs;
  std::vector<uint32_t> indices;
  std::vector<int32_t> positions;
  std::vector<int32_t> edges;
  indices.reserve(text.size());
  positions.reserve(text.size());
  edges.reserve(text.size() + 1);
  int ascent = 0, descent = 0;
  int32_t x = 0;
  size_t start = 0;
  // As Pango styles them: the last run reaches to the end, an empty run styles nothing, and each
  // run is a run of glyphs of its own.
  for (size_t i = 0; i < runs.size() && start < text.size(); ++i) {
    const TextRun& run = runs[i];
    const size_t end =
        i + 1 == runs.size() ? text.size() : std::min(start + run.length, text.size());
    if (end == start) continue;
    if (run.background || run.underline || run.strikethrough || run.overline) return nullptr;
    const GridFace* face = grid_face(run.font, run.font_size);
    if (face == nullptr) return nullptr;
    ascent = std::max(ascent, face->ascent);
    descent = std::max(descent, face->descent);
    TextPaintRecording::GlyphRun out;
    out.font = face->scaled;
    out.x = x;
    out.red = channel(run.color.r);
    out.green = channel(run.color.g);
    out.blue = channel(run.color.b);
    out.alpha = channel(run.color.a);
    out.first = uint32_t(indices.size());
    int32_t in_run = 0;
    for (size_t b = start; b < end; ++b) {
      const size_t c = size_t(text[b] - kGridFirst);
      edges.push_back(x + in_run);
      if (face->glyph[c] != PANGO_GLYPH_EMPTY) {
        indices.push_back(face->glyph[c]);
        positions.push_back(in_run);
      }
      in_run += face->advance[c];
    }
    out.count = uint32_t(indices.size()) - out.first;
    glyph_runs.push_back(out);
    x += in_run;
    start = end;
  }
  // What would wrap is Pango's to break.
  if (start < text.size() || (width && x >= pango_width(*width))) return nullptr;
  edges.push_back(x);
  auto line = std::make_shared<WrappedLine>();
  line->text_ = std::string(text);
  line->width_ = px(from_pango(x));
  line->ascent_ = px(from_pango(ascent));
  line->descent_ = px(from_pango(descent));
  line->rows_.push_back({0, text.size(), px(0), line->width_});
  line->grid_edges_ = std::move(edges);
  line->recording_.record_glyphs(glyph_runs, indices, positions);
  return line;
}

std::shared_ptr<const WrappedLine> TextSystem::Impl::wrap_line(std::string_view text,
                                                               std::span<const TextRun> runs,
                                                               std::optional<Pixels> width) {
  if (auto grid = grid_line(text, runs, width)) return grid;
  auto line = std::make_shared<WrappedLine>();
  line->text_ = std::string(text);
  // Appends the rows of the piece of the line at `offset` (all of them, or all but the last,
  // which the next piece begins with) and answers where the next piece starts.
  const auto add_piece = [&](size_t offset, size_t length, bool last_piece) {
    std::vector<TextRun> piece_runs = slice_runs(runs, offset, offset + length);
    std::string_view piece_text = text.substr(offset, length);
    std::string cut;
    if (!width && !last_piece) {
      cut = std::string(piece_text) + "\u2026";
      if (!piece_runs.empty()) piece_runs.back().length += cut.size() - piece_text.size();
      piece_text = cut;
    }
    auto pango = layout_for(piece_text, piece_runs, Paragraphs::Split);
    if (width) {
      pango_layout_set_width(pango->layout, pango_width(*width));
      pango_layout_set_wrap(pango->layout, PANGO_WRAP_WORD_CHAR);
    }
    const int lines = pango_layout_get_line_count(pango->layout);
    const bool keep_last = last_piece || !width || lines < 2;
    size_t next = offset + length;
    const size_t piece = line->pieces_.size();
    line->pieces_.push_back({pango, offset, length});
    PangoLayoutIter* iter = pango_layout_get_iter(pango->layout);
    int index = 0;
    do {
      PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(iter);
      hold_fonts(pl);
      if (index + 1 == lines && !keep_last) {
        next = offset + size_t(pl->start_index);
        break;
      }
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(iter, nullptr, &logical);
      WrappedLine::Row row;
      row.start = offset + size_t(pl->start_index);
      row.end = std::min(offset + size_t(pl->start_index + pl->length), offset + length);
      row.x = px(from_pango(logical.x));
      row.width = px(from_pango(logical.width));
      if (line->rows_.empty()) {
        int baseline = pango_layout_iter_get_baseline(iter);
        line->ascent_ = px(from_pango(baseline - logical.y));
        line->descent_ = px(from_pango(logical.y + logical.height - baseline));
      } else {
        line->wrap_boundaries_.push_back(row.start);
      }
      line->width_ = max(line->width_, row.x + row.width);
      line->rows_.push_back(row);
      line->sources_.push_back({piece, index});
      ++index;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return next > offset ? next : offset + length;
  };
  if (!width) {
    const bool fits = text.size() <= kMaxUnwrappedBytes;
    add_piece(0, fits ? text.size() : boundary_before(text, kMaxUnwrappedBytes), fits);
    return line;
  }
  size_t offset = 0;
  do {
    const bool last_piece = text.size() - offset <= kWrapPieceBytes;
    size_t length = last_piece ? text.size() - offset
                               : boundary_before(text, offset + kWrapPieceBytes) - offset;
    if (length == 0) length = std::min(kWrapPieceBytes, text.size() - offset);
    offset = add_piece(offset, length, last_piece);
  } while (offset < text.size());
  return line;
}

namespace {

// The widest row of `lines` in Pango units when each line is one row shaped in one piece at the
// left edge, the shape any wrap width at least that wide gives them; none otherwise.
std::optional<int> single_row_width(const std::vector<std::shared_ptr<const WrappedLine>>& lines) {
  int widest = 0;
  for (const auto& line : lines) {
    if (line->rows() != 1 || line->len() > kWrapPieceBytes) return std::nullopt;
    const WrappedRow& row = line->row_info()[0];
    if (row.x != px(0) || row.end != line->len()) return std::nullopt;
    // Shaped widths are whole Pango units, which a float holds exactly.
    widest = std::max(widest, int(std::lround(double(row.width.f()) * PANGO_SCALE)));
  }
  return widest;
}

}  // namespace

TextSystem::TextSystem() : impl_(std::make_unique<Impl>()) {}
TextSystem::~TextSystem() = default;

namespace {

// Written before the preparing thread starts, read once by it (or by the UI thread's first use
// when none was started). Never destroyed, as the text system itself: the preparing thread may
// still be at work when the process ends (a window that could not open ends it at once).
std::vector<TextRun>& faces_to_prepare() {
  static base::Immortal<std::vector<TextRun>> faces;
  return const_cast<std::vector<TextRun>&>(faces.get());
}

// The language Pango shapes Latin letters in: the default one when it is written in them, else
// the script's own. The faces' fonts are asked for in it, as the shaping of the letters asks.
PangoLanguage* latin_language() {
  PangoLanguage* language = pango_language_get_default();
  return pango_language_includes_script(language, PANGO_SCRIPT_LATIN)
             ? language
             : pango_script_get_sample_language(PANGO_SCRIPT_LATIN);
}

// Each face's lower-case letters, which most of a first frame's text is made of.
constexpr std::string_view kPreparedLetters = "The quick brown fox jumps over the lazy dog";

}  // namespace

TextSystem& TextSystem::shared() {
  static base::Immortal<TextSystem> kept;
  TextSystem& system = const_cast<TextSystem&>(kept.get());
  // A second guard, so that every other first use waits until the faces are loaded too.
  static const bool prepared = [&system] {
    // Each face's fonts are found on two threads of Pango's own, started when the face is first
    // asked for, and its first font waits for one of them: asked for all at once, the faces are
    // found side by side rather than one after the other, each start of a thread waiting for a
    // processor in turn.
    PangoContext* context = system.impl_->context;
    PangoLanguage* language = latin_language();
    std::vector<PangoFontset*> fontsets;
    for (const TextRun& face : faces_to_prepare()) {
      PangoFontDescription* desc = describe(face.font, face.font_size);
      fontsets.push_back(pango_context_load_fontset(context, desc, language));
      pango_font_description_free(desc);
    }
    for (const TextRun& face : faces_to_prepare()) {
      TextRun run = face;
      run.length = kPreparedLetters.size();
      (void)system.shape_line(kPreparedLetters, std::span(&run, 1));
    }
    faces_to_prepare().clear();
    for (PangoFontset* fontset : fontsets)
      if (fontset != nullptr) g_object_unref(fontset);
    return true;
  }();
  (void)prepared;
  return system;
}

void wait_for_prepared_text() { (void)TextSystem::shared(); }

void prepare_text_in_background(std::vector<TextRun> faces) {
  faces_to_prepare() = std::move(faces);
  std::thread([] { (void)TextSystem::shared(); }).detach();
}

std::shared_ptr<const ShapedLine> TextSystem::shape_line(std::string_view text,
                                                         std::span<const TextRun> runs) {
  std::string key = cache_key('l', text, runs, 0, 0);
  auto found = impl_->lines.find(key);
  if (found != impl_->lines.end()) {
    ++impl_->hits;
    found->second.used = impl_->frame;
    return found->second.value;
  }
  ++impl_->misses;
  auto line = impl_->shape_line(text, runs);
  impl_->lines.emplace(std::move(key),
                       Impl::Entry<std::shared_ptr<const ShapedLine>>{line, impl_->frame});
  return line;
}

std::vector<std::shared_ptr<const WrappedLine>> TextSystem::shape_text(
    std::string_view text, std::span<const TextRun> runs, std::optional<Pixels> wrap_width,
    std::optional<size_t> line_clamp) {
  float wrap = wrap_width ? wrap_width->f() : -1.0f;
  size_t clamp = line_clamp ? *line_clamp : SIZE_MAX;
  std::string key = cache_key('t', text, runs, wrap, clamp);
  auto found = impl_->texts.find(key);
  if (found != impl_->texts.end()) {
    ++impl_->hits;
    found->second.used = impl_->frame;
    return found->second.value;
  }
  ++impl_->misses;
  std::string unwrapped_key = cache_key('u', text, runs, 0, 0);
  std::vector<std::shared_ptr<const WrappedLine>> out;
  if (auto same = impl_->unwrapped.find(unwrapped_key); same != impl_->unwrapped.end()) {
    Impl::Unwrapped& known = same->second.value;
    if (!wrap_width || pango_width(*wrap_width) >= known.widest) {
      same->second.used = impl_->frame;
      out.assign(known.lines.begin(),
                 known.lines.begin() + std::ptrdiff_t(std::min(clamp, known.lines.size())));
    }
  }
  bool whole = false;
  if (out.empty()) {
    size_t start = 0;
    while (out.size() < clamp) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      out.push_back(impl_->wrap_line(text.substr(start, end - start), slice_runs(runs, start, end),
                                     wrap_width));
      if (end == text.size()) {
        whole = true;
        break;
      }
      start = end + 1;
    }
  }
  if (whole)
    if (auto widest = single_row_width(out))
      impl_->unwrapped.insert_or_assign(std::move(unwrapped_key),
                                        Impl::Entry<Impl::Unwrapped>{{out, *widest}, impl_->frame});
  impl_->texts.emplace(std::move(key), Impl::Entry<std::vector<std::shared_ptr<const WrappedLine>>>{
                                           out, impl_->frame});
  return out;
}

std::shared_ptr<const ShapedLine> TextSystem::truncate_line(std::string_view text,
                                                            std::span<const TextRun> runs,
                                                            Pixels width,
                                                            std::string_view ellipsis) {
  // Past this many bytes nothing more can fit a window's width; shaping them would only cost.
  constexpr size_t kMaxTruncatedBytes = 4096;
  std::string marked;
  std::vector<TextRun> marked_runs;
  if (text.size() > kMaxTruncatedBytes) {
    const size_t shown = boundary_before(text, kMaxTruncatedBytes);
    marked = std::string(text.substr(0, shown)) + std::string(ellipsis);
    marked_runs = slice_runs(runs, 0, shown);
    if (!marked_runs.empty()) marked_runs.back().length += ellipsis.size();
    text = marked;
    runs = marked_runs;
  }
  auto full = shape_line(text, runs);
  if (full->width() <= width) return full;
  std::vector<TextRun> last_style =
      runs.empty() ? std::vector<TextRun>{} : slice_runs(runs, text.size(), text.size() + 1);
  auto dots = shape_line(ellipsis, last_style);
  Pixels room = width - dots->width();
  // Cut at a cluster start so a base character never loses its marks. A cluster's leading edge
  // is at or right of its first glyph, so a glyph that starts past the room is not measured: a
  // long line is measured only for the glyphs that may fit, not once per glyph.
  size_t cut = 0;
  for (const ShapedGlyph& glyph : full->glyphs()) {
    if (glyph.x > room) continue;
    if (glyph.index > cut && full->x_for_index(glyph.index) <= room) cut = glyph.index;
  }
  while (cut > 0 && (text[cut - 1] == ' ' || text[cut - 1] == '\t')) --cut;
  std::vector<TextRun> kept = slice_runs(runs, 0, cut);
  if (kept.empty()) kept = last_style;
  if (!kept.empty()) kept.back().length += ellipsis.size();
  std::string cut_text(text.substr(0, cut));
  cut_text.append(ellipsis);
  return shape_line(cut_text, kept);
}

std::string text_request_key(const TextRequest& request) {
  float wrap = request.wrap_width ? request.wrap_width->f() : -1.0f;
  size_t clamp = request.max_lines ? *request.max_lines : SIZE_MAX;
  std::string key = cache_key('L', request.text, request.runs, wrap, clamp);
  put(key, request.line_height.f());
  put(key, request.overflow);
  return key;
}

std::shared_ptr<const TextLayout> TextSystem::layout(const TextRequest& request) {
  std::string key = text_request_key(request);
  auto found = impl_->layouts.find(key);
  if (found != impl_->layouts.end()) {
    ++impl_->hits;
    found->second.used = impl_->frame;
    return found->second.value;
  }
  ++impl_->misses;
  std::shared_ptr<const TextLayout> built = ShapedTextLayout::build(*this, request);
  impl_->layouts.emplace(std::move(key),
                         Impl::Entry<std::shared_ptr<const TextLayout>>{built, impl_->frame});
  return built;
}

FontMetrics TextSystem::metrics(const Font& font, Pixels font_size) {
  PangoFontDescription* desc = describe(font, font_size);
  PangoFontMetrics* m = pango_context_get_metrics(impl_->context, desc, nullptr);
  pango_font_description_free(desc);
  FontMetrics out;
  out.ascent = px(from_pango(pango_font_metrics_get_ascent(m)));
  out.descent = px(from_pango(pango_font_metrics_get_descent(m)));
  out.line_height = px(from_pango(pango_font_metrics_get_height(m)));
  if (out.line_height <= px(0)) out.line_height = out.ascent + out.descent;
  pango_font_metrics_unref(m);
  out.em_advance = shape_line("m", single_run("m", font, font_size, black()))->width();
  return out;
}

std::string TextSystem::resolve_family(const Font& font) {
  PangoFontDescription* desc = describe(font, px(16));
  PangoFont* loaded = pango_font_map_load_font(impl_->font_map, impl_->context, desc);
  pango_font_description_free(desc);
  if (loaded == nullptr) return {};
  PangoFontDescription* real = pango_font_describe(loaded);
  std::string family =
      pango_font_description_get_family(real) ? pango_font_description_get_family(real) : "";
  pango_font_description_free(real);
  g_object_unref(loaded);
  return family;
}

void TextSystem::finish_frame() {
  uint64_t keep_from = impl_->frame - 1;
  std::erase_if(impl_->lines, [&](const auto& e) { return e.second.used < keep_from; });
  std::erase_if(impl_->texts, [&](const auto& e) { return e.second.used < keep_from; });
  std::erase_if(impl_->layouts, [&](const auto& e) { return e.second.used < keep_from; });
  std::erase_if(impl_->unwrapped, [&](const auto& e) { return e.second.used < keep_from; });
  ++impl_->frame;
}

TextSystem::CacheStats TextSystem::cache_stats() const {
  return {impl_->lines.size() + impl_->texts.size() + impl_->layouts.size(), impl_->hits,
          impl_->misses};
}

}  // namespace ui

// Fontconfig, cairo and Pango keep process-wide font caches (some filled on Pango's own worker
// thread) that are never freed, as does the message-bus library SDL probes for input methods;
// the leak checker of sanitised builds is told so. Every window links the text system.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
         "leak:libcairo.so\nleak:libdbus-1.so\n";
}

namespace ui {

namespace {

// A window's texts are looked for among the ones it showed lately before the text system's.
// About a thousand screenfuls of short texts, or some hundred screenfuls of paragraphs: the
// bytes count the shaped glyphs and Pango's objects each layout holds.
constexpr size_t kRecentLayouts = 4096;
constexpr size_t kRecentLayoutBytes = size_t(4) << 20;

class SharedMeasurer final : public TextMeasurer {
 public:
  std::shared_ptr<const TextLayout> layout(const TextRequest& request) override {
    std::string key = text_request_key(request);
    if (auto kept = recent_.find(key)) return kept;
    std::shared_ptr<const TextLayout> made = TextSystem::shared().layout(request);
    recent_.keep(std::move(key), made);
    return made;
  }
  FontMetrics metrics(const Font& font, Pixels font_size) override {
    return TextSystem::shared().metrics(font, font_size);
  }

 private:
  RecentTextLayouts recent_{kRecentLayouts, kRecentLayoutBytes};
};

}  // namespace

std::unique_ptr<TextMeasurer> make_text_system_measurer() {
  return std::make_unique<SharedMeasurer>();
}

}  // namespace ui
