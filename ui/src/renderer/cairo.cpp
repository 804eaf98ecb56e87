#include "ui/src/renderer/cairo.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "ui/src/icons.h"
#include "ui/src/img.h"
#include "ui/src/renderer/cairo_box_memo.h"
#include "ui/src/renderer/cairo_box_sprites.h"
#include "ui/src/renderer/cairo_shapes.h"
#include "ui/src/renderer/cairo_surfaces.h"
#include "ui/src/renderer/cairo_text_paint.h"
#include "ui/src/renderer/helper_thread.h"
#include "ui/src/renderer/kept_frames.h"
#include "ui/src/renderer/ring_paint.h"
#include "ui/src/renderer/scene_extent.h"
#include "ui/src/renderer/scene_tiles.h"
#include "ui/src/scene.h"

namespace ui {

namespace {

void set_color(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// The CSS gradient line for an angle (0 = up, 90 = right) across the box.
cairo_pattern_t* gradient_pattern(const LinearGradient& g, const Bounds& b) {
  double a = g.angle * M_PI / 180.0;
  double dx = std::sin(a), dy = -std::cos(a);
  double w = b.size.width.f(), h = b.size.height.f();
  double half = (std::fabs(w * dx) + std::fabs(h * dy)) / 2;
  Point c = b.center();
  double cx = c.x.f(), cy = c.y.f();
  cairo_pattern_t* p =
      cairo_pattern_create_linear(cx - dx * half, cy - dy * half, cx + dx * half, cy + dy * half);
  for (const GradientStop& s : g.stops) {
    cairo_pattern_add_color_stop_rgba(p, std::clamp(s.position, 0.0f, 1.0f), s.color.r, s.color.g,
                                      s.color.b, s.color.a);
  }
  return p;
}

bool uniform(const Edges<Pixels>& e) {
  return e.top == e.right && e.right == e.bottom && e.bottom == e.left;
}

void paint_border(cairo_t* cr, const Quad& q) {
  const Edges<Pixels>& w = q.border_widths;
  if (q.border_color.transparent() ||
      (w.top <= px(0) && w.right <= px(0) && w.bottom <= px(0) && w.left <= px(0))) {
    return;
  }
  set_color(cr, q.border_color);
  if (q.border_style == BorderStyle::Solid) {
    cairo_new_path(cr);
    ring_path(cr, q.bounds, q.radii, w);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    return;
  }
  cairo_save(cr);
  if (uniform(w)) {
    Pixels half = w.top / 2;
    double dash[] = {std::max(3.0 * w.top.f(), 4.0), std::max(2.0 * w.top.f(), 3.0)};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, w.top.f());
    Corners<Pixels> r = fit_radii(q.bounds, q.radii);
    Corners<Pixels> mid{max(r.top_left - half, px(0)), max(r.top_right - half, px(0)),
                        max(r.bottom_right - half, px(0)), max(r.bottom_left - half, px(0))};
    cairo_new_path(cr);
    rounded_rect_path(cr, q.bounds.dilate(-half), mid);
    cairo_stroke(cr);
  } else {
    struct Side {
      Pixels width;
      Point a, b;
    };
    const Bounds& b = q.bounds;
    Side sides[] = {
        {w.top, {b.left(), b.top() + w.top / 2}, {b.right(), b.top() + w.top / 2}},
        {w.right, {b.right() - w.right / 2, b.top()}, {b.right() - w.right / 2, b.bottom()}},
        {w.bottom, {b.left(), b.bottom() - w.bottom / 2}, {b.right(), b.bottom() - w.bottom / 2}},
        {w.left, {b.left() + w.left / 2, b.top()}, {b.left() + w.left / 2, b.bottom()}},
    };
    for (const Side& s : sides) {
      if (s.width <= px(0)) continue;
      double dash[] = {std::max(3.0 * s.width.f(), 4.0), std::max(2.0 * s.width.f(), 3.0)};
      cairo_set_dash(cr, dash, 2, 0);
      cairo_set_line_width(cr, s.width.f());
      cairo_move_to(cr, s.a.x.f(), s.a.y.f());
      cairo_line_to(cr, s.b.x.f(), s.b.y.f());
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

void paint_background(cairo_t* cr, const Quad& q) {
  if (q.background.visible()) {
    cairo_new_path(cr);
    rounded_rect_path(cr, q.bounds, q.radii);
    if (q.background.gradient) {
      cairo_pattern_t* pattern = gradient_pattern(*q.background.gradient, q.bounds);
      cairo_set_source(cr, pattern);
      cairo_fill(cr);
      cairo_pattern_destroy(pattern);
    } else {
      set_color(cr, q.background.color);
      cairo_fill(cr);
    }
  }
}

// Where each layer and each clip of the scene ends, by the index of its start, and the area a
// layer's contents can touch: a layer is drawn into a surface of that area alone, not of the
// whole target, and a clip that shows nothing is passed over with all it holds.
struct Span {
  std::size_t end = 0;  // the index of the matching end, or the scene's length when left open
  bool whole = true;    // what it holds closes every layer and clip it opens
  std::optional<Bounds> extent;
};

// Into `spans`, whose memory is kept from one paint to the next: a band painted for a scroll
// would otherwise allocate a span for every primitive of the window.
void scene_spans(const std::vector<scene::Primitive>& primitives, std::vector<Span>& spans) {
  spans.clear();
  struct Open {
    std::size_t at;
    std::size_t depth;  // layers and clips open around it
  };
  std::vector<Open> layers, clips;
  std::size_t depth = 0;
  auto close = [&](std::vector<Open>& open, std::size_t at) {
    --depth;
    spans[open.back().at].end = at;
    spans[open.back().at].whole = open.back().depth == depth;
    open.pop_back();
  };
  for (std::size_t i = 0; i < primitives.size(); ++i) {
    const scene::Primitive& primitive = primitives[i];
    const bool push_layer = std::holds_alternative<scene::PushLayer>(primitive);
    if (push_layer || std::holds_alternative<scene::PushClip>(primitive)) {
      if (spans.empty()) spans.assign(primitives.size(), Span{});
      (push_layer ? layers : clips).push_back({i, depth++});
    } else if (std::holds_alternative<scene::PopLayer>(primitive)) {
      if (!layers.empty()) close(layers, i);
    } else if (std::holds_alternative<scene::PopClip>(primitive)) {
      if (!clips.empty()) close(clips, i);
    } else if (!layers.empty()) {
      if (const std::optional<Bounds> extent = scene_extent(primitive))
        for (const Open& layer : layers) {
          std::optional<Bounds>& area = spans[layer.at].extent;
          area = area ? area->union_with(*extent) : *extent;
        }
    }
  }
  for (const std::vector<Open>* open : {&layers, &clips})
    for (const Open& left : *open) {
      spans[left.at].end = primitives.size();
      spans[left.at].whole = false;
    }
}

// Whether a clip to `bounds` rounded by `radii` leaves every pixel of `area` as it is: the area
// lies in the part of the shape that its corners do not cut.
bool clip_holds(const Bounds& bounds, const Corners<Pixels>& radii, const Bounds& area) {
  const Corners<Pixels> r = fit_radii(bounds, radii);
  const Pixels top = max(r.top_left, r.top_right), bottom = max(r.bottom_left, r.bottom_right);
  const Pixels left = max(r.top_left, r.bottom_left), right = max(r.top_right, r.bottom_right);
  auto holds = [&](Pixels l, Pixels t, Pixels rt, Pixels b) {
    return area.left() >= l && area.top() >= t && area.right() <= rt && area.bottom() <= b;
  };
  return holds(bounds.left(), bounds.top() + top, bounds.right(), bounds.bottom() - bottom) ||
         holds(bounds.left() + left, bounds.top(), bounds.right() - right, bounds.bottom());
}

// Narrows the clip to `area`, grown to whole device pixels with a margin, so that what is drawn
// inside it is drawn as without the clip.
void clip_to_area(cairo_t* cr, const Bounds& area) {
  double x1 = area.left().f(), y1 = area.top().f();
  double x2 = area.right().f(), y2 = area.bottom().f();
  cairo_user_to_device(cr, &x1, &y1);
  cairo_user_to_device(cr, &x2, &y2);
  constexpr double kMargin = 2;
  const double left = std::floor(std::min(x1, x2)) - kMargin;
  const double top = std::floor(std::min(y1, y2)) - kMargin;
  const double right = std::ceil(std::max(x1, x2)) + kMargin;
  const double bottom = std::ceil(std::max(y1, y2)) + kMargin;
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
  cairo_set_matrix(cr, &matrix);
}

// `area` when its edges stand on whole device pixels.
std::optional<Bounds> whole_device_pixels(cairo_t* cr, const Bounds& area) {
  double x1 = area.left().f(), y1 = area.top().f();
  double x2 = area.right().f(), y2 = area.bottom().f();
  cairo_user_to_device(cr, &x1, &y1);
  cairo_user_to_device(cr, &x2, &y2);
  for (double v : {x1, y1, x2, y2})
    if (v != std::floor(v)) return std::nullopt;
  return area;
}

// Whether the scene starts with an opaque box over every pixel of a width × height image, so
// that nothing drawn under it could show.
bool covered_by_first_box(const Scene& scene, int width, int height, float scale) {
  if (scene.primitives().empty()) return false;
  const auto* q = std::get_if<Quad>(&scene.primitives().front());
  if (q == nullptr || q->background.gradient || q->background.color.a < 1) return false;
  const Corners<Pixels>& r = q->radii;
  if (r.top_left > px(0) || r.top_right > px(0) || r.bottom_right > px(0) || r.bottom_left > px(0))
    return false;
  return q->bounds.left().f() <= 0 && q->bounds.top().f() <= 0 &&
         q->bounds.right().f() * scale >= float(width) &&
         q->bounds.bottom().f() * scale >= float(height);
}

// The area a primitive can touch, for telling whether it reaches the pixels an image keeps. An
// icon drawn upright is drawn over its bounds, far less than the circle any rotation stays in.
std::optional<Bounds> paint_reach(const scene::Primitive& primitive) {
  if (const auto* svg = std::get_if<scene::Svg>(&primitive); svg && svg->rotation == 0)
    return svg->bounds.dilate(px(1));
  std::optional<Bounds> extent = scene_extent(primitive);
  // A box and a picture draw inside their bounds, what else is drawn may shade a pixel past
  // its extent.
  if (extent && !std::holds_alternative<Quad>(primitive) &&
      !std::holds_alternative<scene::Image>(primitive))
    extent = extent->dilate(px(1));
  return extent;
}

// Moves the pixels of `move` within `surface`, each from where it stood: rows are taken from
// the far side of the move, and the rectangles of a row too, so that every pixel is read before
// it is written over.
void move_pixels(cairo_surface_t* surface, const PixelMove& move) {
  if (move.to.empty()) return;
  // The rectangles of a column of tiles are one.
  std::vector<PixelRect> rects = move.to;
  std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) {
    return std::tie(a.x, a.width, a.y) < std::tie(b.x, b.width, b.y);
  });
  std::size_t kept = 0;
  for (std::size_t i = 1; i < rects.size(); ++i) {
    PixelRect& last = rects[kept];
    if (rects[i].x == last.x && rects[i].width == last.width && rects[i].y == last.bottom())
      last.height += rects[i].height;
    else
      rects[++kept] = rects[i];
  }
  rects.resize(kept + 1);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int step = move.dy > 0 ? -1 : 1;
  auto move_row = [&](const PixelRect& r, int y) {
    std::memmove(data + std::size_t(y) * stride + std::size_t(r.x) * 4,
                 data + std::size_t(y - move.dy) * stride + std::size_t(r.x - move.dx) * 4,
                 std::size_t(r.width) * 4);
  };
  if (move.dx == 0) {
    // Moved up or down, a rectangle reads only its own columns, where no rectangle nearer the
    // side the pixels move to writes (they would overlap it): each is moved whole, in turn from
    // that side, without looking at the others row by row.
    std::sort(rects.begin(), rects.end(), [&](const PixelRect& a, const PixelRect& b) {
      return move.dy > 0 ? a.y > b.y : a.y < b.y;
    });
    for (const PixelRect& r : rects)
      for (int y = move.dy > 0 ? r.bottom() - 1 : r.y; y >= r.y && y < r.bottom(); y += step)
        move_row(r, y);
    return;
  }
  std::sort(rects.begin(), rects.end(), [&](const PixelRect& a, const PixelRect& b) {
    return move.dx > 0 ? a.x > b.x : a.x < b.x;
  });
  int top = rects.front().y, bottom = rects.front().bottom();
  for (const PixelRect& r : rects) top = std::min(top, r.y), bottom = std::max(bottom, r.bottom());
  for (int y = move.dy > 0 ? bottom - 1 : top; y >= top && y < bottom; y += step)
    for (const PixelRect& r : rects)
      if (y >= r.y && y < r.bottom()) move_row(r, y);
}

}  // namespace

struct CairoRenderer::Impl {
  Impl(ImageStore* images, IconSet* icons) : surfaces(images, icons) {}
  ~Impl() {
    if (last != nullptr) cairo_surface_destroy(last);
  }

  uint64_t frame = 0;
  CairoSurfaces surfaces;
  BoxMemo boxes;
  BoxSprites box_sprites;
  RingPaint rings;
  std::vector<Span> spans;  // the scene's, kept for their memory
  // The last image render_image made, what each of its tiles showed and what it was drawn over.
  cairo_surface_t* last = nullptr;
  SceneTiles last_tiles;
  // Where the changed rectangles are painted before they are copied over.
  std::vector<unsigned char> scratch;
  KeptFrames kept;
  HelperThread mover;  // moves scrolled pixels while the rectangles that change are painted
  float last_scale = 0;
  Rgba last_background;

  void evict_unused() {
    constexpr uint64_t kBoxFrames = 120;
    surfaces.evict_unused(frame);
    boxes.evict_unused(frame, kBoxFrames);
    box_sprites.evict_unused(frame, kBoxFrames);
  }

  // The scene, whose spans are `spans`, drawn in logical pixels onto `cr`. While it paints a
  // rectangle of an image, `kept_area` is the part of the scene whose pixels it keeps: what
  // reaches only the margin around it is not drawn.
  void paint_primitives(cairo_t* cr, const Scene& scene, float scale,
                        const std::optional<Bounds>& kept_area);
  void paint_scene(cairo_t* cr, const Scene& scene, float scale,
                   const std::optional<Bounds>& kept_area, int width, int height, Rgba background);
  // `before_copies` runs before the first painted rectangle is copied into `image`.
  void paint_rects(const Scene& scene, const std::vector<PixelRect>& rects, cairo_surface_t* image,
                   float scale, Rgba background, const std::function<void()>& before_copies = {});
};

CairoRenderer::CairoRenderer(ImageStore* images, IconSet* icons)
    : impl_(std::make_unique<Impl>(images ? images : &ImageStore::shared(),
                                   icons ? icons : &IconSet::shared())) {}

CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::render(const Scene& scene, cairo_t* cr, float scale) {
  Impl& im = *impl_;
  ++im.frame;
  scene_spans(scene.primitives(), im.spans);
  im.paint_primitives(cr, scene, scale, std::nullopt);
  im.evict_unused();
}

void CairoRenderer::Impl::paint_primitives(cairo_t* cr, const Scene& scene, float scale,
                                           const std::optional<Bounds>& kept_area) {
  std::vector<float> layer_opacity;
  // For each clip open, whether it was given to cairo and how: a clip that holds the whole
  // visible area cuts nothing there and is left out.
  enum class Applied : uint8_t { No, Pixels, Shape };
  std::vector<Applied> clips_applied;
  const std::vector<scene::Primitive>& primitives = scene.primitives();
  // What is outside the visible area (the target, narrowed by each clip) is skipped whole:
  // a long transcript paints far more than the window shows.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  std::vector<Bounds> visible{
      Bounds::from_corners({px(float(x1)), px(float(y1))}, {px(float(x2)), px(float(y2))})};
  auto kept = [&](const Bounds& area) { return !kept_area || area.intersects(*kept_area); };
  // Text painted for a rectangle of an image is clipped to that rectangle, one clip for a run of
  // texts: the rows that reach only the margin around it are passed over, and the glyphs of the
  // rest are composited over the rectangle alone. A glyph is a mask placed on whole pixels, so
  // a clip on whole device pixels leaves the pixels inside it as they were; it is left out under
  // a clip cairo keeps as a shape (rounded, or on a part of a pixel).
  std::optional<Bounds> text_clip = kept_area ? whole_device_pixels(cr, *kept_area) : std::nullopt;
  std::size_t shaped_clips = 0;  // applied clips that are not whole device pixels
  bool text_clipped = false;
  auto end_text_clip = [&] {
    if (text_clipped) cairo_restore(cr);
    text_clipped = false;
  };
  for (std::size_t index = 0; index < primitives.size(); ++index) {
    const scene::Primitive& primitive = primitives[index];
    if (auto extent = scene_extent(primitive); extent && !extent->intersects(visible.back()))
      continue;
    // Only a rectangle painted for an image keeps part of its pixels; a whole paint skips
    // nothing.
    if (kept_area) {
      if (auto reach = paint_reach(primitive); reach && !kept(*reach)) continue;
    }
    if (!std::holds_alternative<scene::Text>(primitive) &&
        !std::holds_alternative<scene::Line>(primitive) &&
        !std::holds_alternative<scene::Wrapped>(primitive)) {
      end_text_clip();
    } else if (!text_clipped && text_clip && shaped_clips == 0) {
      cairo_save(cr);
      cairo_new_path(cr);
      cairo_rectangle(cr, text_clip->left().f(), text_clip->top().f(), text_clip->size.width.f(),
                      text_clip->size.height.f());
      cairo_clip(cr);
      text_clipped = true;
    }
    if (const auto* layer = std::get_if<scene::PushLayer>(&primitive)) {
      // A layer that shows nothing (wholly transparent, or drawing nowhere in view) is left
      // out with all it holds; the rest are drawn in a surface of their own area.
      const Span& span = spans[index];
      const std::optional<Bounds> area =
          span.extent ? std::optional(span.extent->intersect(visible.back())) : std::nullopt;
      if (layer->opacity <= 0 || !area || area->empty() || !kept(span.extent->dilate(px(1)))) {
        index = span.end;
        continue;
      }
      cairo_save(cr);
      clip_to_area(cr, *area);
      cairo_push_group(cr);
      layer_opacity.push_back(std::clamp(layer->opacity, 0.0f, 1.0f));
      continue;
    }
    if (const auto* clip = std::get_if<scene::PushClip>(&primitive)) {
      // What a clip outside the visible area holds draws nothing there.
      const Span& span = spans[index];
      if (span.whole && (!clip->bounds.intersects(visible.back()) || !kept(clip->bounds))) {
        index = span.end;
        continue;
      }
      if (clip_holds(clip->bounds, clip->radii, visible.back())) {
        visible.push_back(visible.back());
        clips_applied.push_back(Applied::No);
        continue;
      }
      visible.push_back(visible.back().intersect(clip->bounds));
      const bool pixels = is_zero(fit_radii(clip->bounds, clip->radii)) &&
                          whole_device_pixels(cr, clip->bounds).has_value();
      clips_applied.push_back(pixels ? Applied::Pixels : Applied::Shape);
      if (!pixels) ++shaped_clips;
    } else if (std::holds_alternative<scene::PopClip>(primitive)) {
      if (clips_applied.empty()) continue;
      if (visible.size() > 1) visible.pop_back();
      const Applied applied = clips_applied.back();
      clips_applied.pop_back();
      if (applied == Applied::Shape) --shaped_clips;
      if (applied != Applied::No) cairo_restore(cr);
      continue;
    }
    std::visit(
        [&](const auto& p) {
          using T = std::decay_t<decltype(p)>;
          if constexpr (std::is_same_v<T, scene::Shadow> || std::is_same_v<T, scene::Image> ||
                        std::is_same_v<T, scene::Svg>) {
            surfaces.paint(cr, scale, p, frame);
          } else if constexpr (std::is_same_v<T, Quad>) {
            boxes.paint(cr, p, frame, [&] {
              if (!box_sprites.paint_background(cr, p, frame)) paint_background(cr, p);
              // A border under a clip cairo keeps as a shape, or in a layer (a surface cairo
              // knows to be clear, which it paints by another road), is left to cairo.
              if (shaped_clips > 0 || !layer_opacity.empty() || !rings.paint(cr, p, visible.back()))
                paint_border(cr, p);
            });
          } else if constexpr (std::is_same_v<T, scene::Text> || std::is_same_v<T, scene::Line> ||
                               std::is_same_v<T, scene::Wrapped>) {
            paint_text(cr, primitive);
          } else if constexpr (std::is_same_v<T, PathStroke>) {
            cairo_new_path(cr);
            cairo_move_to(cr, p.points[0].x.f(), p.points[0].y.f());
            for (size_t i = 1; i < p.points.size(); ++i)
              cairo_line_to(cr, p.points[i].x.f(), p.points[i].y.f());
            if (p.closed) cairo_close_path(cr);
            if (p.fill) {
              set_color(cr, *p.fill);
              cairo_fill_preserve(cr);
            }
            cairo_set_line_width(cr, p.width.f());
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            set_color(cr, p.color);
            cairo_stroke(cr);
          } else if constexpr (std::is_same_v<T, scene::PushClip>) {
            cairo_save(cr);
            cairo_new_path(cr);
            rounded_rect_path(cr, p.bounds, p.radii);
            cairo_clip(cr);
          } else if constexpr (std::is_same_v<T, scene::PopLayer>) {
            if (!layer_opacity.empty()) {
              cairo_pop_group_to_source(cr);
              cairo_paint_with_alpha(cr, layer_opacity.back());
              cairo_restore(cr);
              layer_opacity.pop_back();
            }
          }
        },
        primitive);
  }
  end_text_clip();
  // A scene left open still leaves the context as it was given.
  while (!layer_opacity.empty()) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, layer_opacity.back());
    cairo_restore(cr);
    layer_opacity.pop_back();
  }
  for (const Applied applied : clips_applied)
    if (applied != Applied::No) cairo_restore(cr);
}

// The background, unless the scene's first box hides it, then the scene.
void CairoRenderer::Impl::paint_scene(cairo_t* cr, const Scene& scene, float scale,
                                      const std::optional<Bounds>& kept_area, int width, int height,
                                      Rgba background) {
  if (!covered_by_first_box(scene, width, height, scale)) {
    set_color(cr, background);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  cairo_scale(cr, scale, scale);
  paint_primitives(cr, scene, scale, kept_area);
}

// Each changed rectangle is painted unclipped into an image of its own, grown by a margin, and
// the rectangle alone is copied over: cairo shades the pixels next to where a clip, or an image's
// edge, cuts a slanted edge a little unlike the pixels of a shape that runs on. Those images lie
// side by side in memory kept from one frame to the next: every rectangle is painted before
// anything is copied into `image` (while scrolled pixels move there), and the pixels painted are
// still in the processor's cache when they are copied. Rectangles that would take more memory
// than twice the image are painted one at a time instead, the largest first.
void CairoRenderer::Impl::paint_rects(const Scene& scene, const std::vector<PixelRect>& rects,
                                      cairo_surface_t* image, float scale, Rgba background,
                                      const std::function<void()>& before_copies) {
  if (rects.empty()) return;
  constexpr int kMargin = 8;  // device pixels
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  unsigned char* to = cairo_image_surface_get_data(image);
  const int to_stride = cairo_image_surface_get_stride(image);
  struct Part {
    PixelRect rect;
    int x0 = 0, y0 = 0, width = 0, height = 0, stride = 0;
    std::size_t at = 0;  // where its pixels start in the scratch memory
  };
  std::vector<Part> parts;
  parts.reserve(rects.size());
  std::size_t total = 0;
  for (const PixelRect& r : rects) {
    Part part{r, std::max(0, r.x - kMargin), std::max(0, r.y - kMargin)};
    part.width = std::min(width, r.x + r.width + kMargin) - part.x0;
    part.height = std::min(height, r.y + r.height + kMargin) - part.y0;
    part.stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, part.width);
    part.at = total;
    total += std::size_t(part.stride) * std::size_t(part.height);
    parts.push_back(part);
  }
  auto paint = [&](const Part& p, unsigned char* data) {
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, p.width, p.height, p.stride);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -p.x0, -p.y0);
    const PixelRect& r = p.rect;
    const Bounds kept_area{{px(float(r.x) / scale), px(float(r.y) / scale)},
                           {px(float(r.width) / scale), px(float(r.height) / scale)}};
    paint_scene(cr, scene, scale, kept_area, width, height, background);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  };
  auto copy = [&](const Part& p, const unsigned char* data) {
    const PixelRect& r = p.rect;
    for (int y = r.y; y < r.bottom(); ++y)
      std::memcpy(to + std::size_t(y) * to_stride + std::size_t(r.x) * 4,
                  data + std::size_t(y - p.y0) * p.stride + std::size_t(r.x - p.x0) * 4,
                  std::size_t(r.width) * 4);
  };
  if (total <= 2 * std::size_t(to_stride) * std::size_t(height)) {
    if (scratch.size() < total) scratch.resize(total);
    for (const Part& p : parts) paint(p, scratch.data() + p.at);
    if (before_copies) before_copies();
    for (const Part& p : parts) copy(p, scratch.data() + p.at);
    return;
  }
  const auto area = [](const Part& p) { return (long long)p.rect.width * p.rect.height; };
  std::stable_sort(parts.begin(), parts.end(),
                   [&](const Part& a, const Part& b) { return area(a) > area(b); });
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t bytes = std::size_t(parts[i].stride) * std::size_t(parts[i].height);
    if (scratch.size() < bytes) scratch.resize(bytes);
    paint(parts[i], scratch.data());
    if (i == 0 && before_copies) before_copies();
    copy(parts[i], scratch.data());
  }
}

CairoImage CairoRenderer::render_image(const Scene& scene, Size size, float scale,
                                       Rgba background) {
  Impl& im = *impl_;
  const int width = int(std::ceil(size.width.f() * scale));
  const int height = int(std::ceil(size.height.f() * scale));
  SceneTiles tiles(scene, width, height, scale);
  std::optional<Repaint> changed;
  // Pictures are resampled a little differently into a part of the image, so a scene with
  // one is painted whole. So is a scene at a scale other than a power of two: cairo's way from
  // device pixels to the scene's and back is not exact there, and a glyph on a half pixel may
  // land on the next one when the image is painted in parts.
  int exponent = 0;
  if (im.last != nullptr && im.last_scale == scale && im.last_background == background &&
      !tiles.has_picture() && std::frexp(scale, &exponent) == 0.5f)
    changed = tiles.changed_since(im.last_tiles);
  // The paints of one image are one frame for the caches; an image with nothing to paint again
  // leaves them as they are.
  const bool paints = !changed || !changed->paint.empty();
  if (paints) {
    ++im.frame;
    scene_spans(scene.primitives(), im.spans);
  }
  CairoImage image;
  if (!changed) {
    // Every pixel is painted over, by the background or the scene's first box, so the image
    // need not be cleared first.
    image = CairoImage::unfilled(width, height);
    cairo_t* cr = cairo_create(image.surface());
    im.paint_scene(cr, scene, scale, std::nullopt, width, height, background);
    cairo_destroy(cr);
  } else {
    // Over the last image, only the tiles whose fingerprint changed are painted again: in place
    // when no one holds that image any more, else over a copy of it. Where much of the image
    // changes and nothing scrolled, what changes of the last frame is kept for a view shown
    // again, and what a frame kept before shows of this one is taken from it.
    cairo_surface_flush(im.last);
    std::vector<PixelRect> paint = std::move(changed->paint);
    long long painted = 0;
    for (const PixelRect& r : paint) painted += (long long)r.width * r.height;
    if (changed->moves.empty() && painted * 4 >= (long long)width * height)
      image = im.kept.start(tiles, im.last, im.last_tiles, background, paint);
    if (!image.surface()) {
      if (cairo_surface_get_reference_count(im.last) == 1) {
        image = CairoImage::adopt(cairo_surface_reference(im.last));
      } else {
        image = CairoImage::unfilled(width, height);
        copy_rect(im.last, image.surface(), {0, 0, width, height});
      }
    }
    // Scrolled content moves first, from where the last image shows it: on the helper thread
    // while the largest rectangle is painted aside, before anything painted is copied over.
    cairo_surface_t* target = image.surface();
    auto move_all = [&changed, target] {
      for (const PixelMove& move : changed->moves) move_pixels(target, move);
    };
    // Handing a few pixels to the helper costs more than moving them here.
    constexpr long long kMovedAside = 1 << 16;
    long long moved = 0;
    for (const PixelMove& move : changed->moves)
      for (const PixelRect& r : move.to) moved += (long long)r.width * r.height;
    if (paint.empty() || moved < kMovedAside) {
      move_all();
      if (!paint.empty()) im.paint_rects(scene, paint, target, scale, background);
    } else {
      HelperJob moving(im.mover, move_all);
      im.paint_rects(scene, paint, target, scale, background, [&] { moving.wait(); });
    }
    cairo_surface_mark_dirty(image.surface());
  }
  cairo_surface_flush(image.surface());
  if (paints) im.evict_unused();
  if (im.last != nullptr) cairo_surface_destroy(im.last);
  im.last = cairo_surface_reference(image.surface());
  im.last_tiles = std::move(tiles);
  im.last_scale = scale;
  im.last_background = background;
  return image;
}

}  // namespace ui
