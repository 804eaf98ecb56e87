#include "ui/src/renderer/scene_tiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "ui/src/renderer/cairo_shapes.h"
#include "ui/src/renderer/scene_extent.h"
#include "ui/src/renderer/scene_print.h"
#include "ui/src/scene.h"

namespace ui {

PixelRect PixelRect::union_with(const PixelRect& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  const int l = std::min(x, o.x), t = std::min(y, o.y);
  return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

namespace {

constexpr double kFar = 1 << 28;  // device pixels: further off than any image reaches

int whole(double v) { return int(std::clamp(v, -kFar, kFar)); }

// whole(std::floor(v)) and whole(std::ceil(v)), without a call into the maths library for the
// values an image's pixels take: each primitive's area is rounded to pixels several times.
int floor_whole(double v) {
  if (!(v > -kFar && v < kFar)) return whole(std::floor(v));
  const int i = int(v);
  return double(i) > v ? i - 1 : i;
}
int ceil_whole(double v) {
  if (!(v > -kFar && v < kFar)) return whole(std::ceil(v));
  const int i = int(v);
  return double(i) < v ? i + 1 : i;
}

// The device pixels a logical area may touch, grown by `margin` pixels for antialiasing.
PixelRect pixels_touched(const Bounds& b, float scale, int margin) {
  const int x0 = floor_whole(b.left().f() * scale) - margin;
  const int y0 = floor_whole(b.top().f() * scale) - margin;
  const int x1 = ceil_whole(b.right().f() * scale) + margin;
  const int y1 = ceil_whole(b.bottom().f() * scale) + margin;
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The device pixels a box's fill and border touch: antialiasing reaches the pixel past a
// fractional edge, and none past an edge on a whole pixel.
PixelRect pixels_filled(const Bounds& b, float scale) {
  auto edge = [](float v, bool low) {
    const double d = low ? std::floor(double(v)) : std::ceil(double(v));
    return whole(d) + (d == double(v) ? 0 : low ? -1 : 1);
  };
  const int x0 = edge(b.left().f() * scale, true), x1 = edge(b.right().f() * scale, false);
  const int y0 = edge(b.top().f() * scale, true), y1 = edge(b.bottom().f() * scale, false);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The device pixels wholly inside a box whose corners are rounded by `radii`: the rows beside
// the corners are left out whole.
PixelRect pixels_inside(const Bounds& b, const Corners<Pixels>& radii, float scale) {
  const Corners<Pixels> r = fit_radii(b, radii);
  const Pixels top = b.top() + max(r.top_left, r.top_right);
  const Pixels bottom = b.bottom() - max(r.bottom_left, r.bottom_right);
  const int x0 = ceil_whole(b.left().f() * scale);
  const int x1 = floor_whole(b.right().f() * scale);
  const int y0 = ceil_whole(top.f() * scale);
  const int y1 = floor_whole(bottom.f() * scale);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Where a box paints one colour over every pixel: inside its visible border and beside its
// corners; none for a gradient.
PixelRect pixels_flat(const Quad& q, float scale) {
  if (q.background.gradient) return {};
  const bool border = !q.border_color.transparent();
  const Edges<Pixels> w = border ? q.border_widths : Edges<Pixels>{};
  const Corners<Pixels> r = fit_radii(q.bounds, q.radii);
  const Bounds b = q.bounds;
  const Pixels top = b.top() + max(w.top, max(r.top_left, r.top_right));
  const Pixels bottom = b.bottom() - max(w.bottom, max(r.bottom_left, r.bottom_right));
  const int x0 = ceil_whole((b.left() + w.left).f() * scale);
  const int x1 = floor_whole((b.right() - w.right).f() * scale);
  const int y0 = ceil_whole(top.f() * scale);
  const int y1 = floor_whole(bottom.f() * scale);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The device pixels of `b`'s area, grown by `margin`, where a shape over `b` whose features
// (`before` and `after` the straight sides, along the axis) are cut off looks the same all
// along the axis: down (0) or across (1).
PixelRect pixels_steady(const Bounds& b, int axis, Pixels before, Pixels after, float scale,
                        int margin) {
  const bool down = axis == 0;
  const Pixels near = down ? b.top() : b.left(), far = down ? b.bottom() : b.right();
  const Pixels side_near = down ? b.left() : b.top(), side_far = down ? b.right() : b.bottom();
  const int a0 = ceil_whole((near + before).f() * scale);
  const int a1 = floor_whole((far - after).f() * scale);
  const int s0 = floor_whole(side_near.f() * scale) - margin;
  const int s1 = ceil_whole(side_far.f() * scale) + margin;
  if (a1 <= a0 || s1 <= s0) return {};
  return down ? PixelRect{s0, a0, s1 - s0, a1 - a0} : PixelRect{a0, s0, a1 - a0, s1 - s0};
}

// Where a clip's cut is the same all along the axis.
PixelRect clip_steady(const scene::PushClip& clip, int axis, float scale) {
  const Corners<Pixels> r = fit_radii(clip.bounds, clip.radii);
  if (axis == 0)
    return pixels_steady(clip.bounds, 0, max(r.top_left, r.top_right),
                         max(r.bottom_left, r.bottom_right), scale, 0);
  return pixels_steady(clip.bounds, 1, max(r.top_left, r.bottom_left),
                       max(r.top_right, r.bottom_right), scale, 0);
}

// Where a box's pixels are the same all along the axis: beside its corners and the borders
// across the axis; none for a gradient or a dashed border.
PixelRect quad_steady(const Quad& q, int axis, float scale) {
  const bool border = !q.border_color.transparent();
  if (q.background.gradient || (border && q.border_style == BorderStyle::Dashed)) return {};
  const Edges<Pixels> w = border ? q.border_widths : Edges<Pixels>{};
  const Corners<Pixels> r = fit_radii(q.bounds, q.radii);
  if (axis == 0)
    return pixels_steady(q.bounds, 0, max(w.top, max(r.top_left, r.top_right)),
                         max(w.bottom, max(r.bottom_left, r.bottom_right)), scale, 1);
  return pixels_steady(q.bounds, 1, max(w.left, max(r.top_left, r.bottom_left)),
                       max(w.right, max(r.top_right, r.bottom_right)), scale, 1);
}

bool draws_nothing(const scene::Primitive& primitive) {
  const auto* q = std::get_if<Quad>(&primitive);
  if (q == nullptr || q->background.visible()) return false;
  const Edges<Pixels>& w = q->border_widths;
  return q->border_color.transparent() ||
         (w.top <= px(0) && w.right <= px(0) && w.bottom <= px(0) && w.left <= px(0));
}

// Up to four rectangles, kept in place: the plans of a scroll take them for each tile.
struct Pieces {
  PixelRect at[4];
  int count = 0;
  void add(const PixelRect& r) {
    if (!r.empty()) at[count++] = r;
  }
  const PixelRect* begin() const { return at; }
  const PixelRect* end() const { return at + count; }
};

// What is left of `whole` once `part` of it is taken out, as up to four rectangles: the rows
// above and below `part`, and the columns beside it.
Pieces pieces_outside(const PixelRect& whole, const PixelRect& part) {
  const PixelRect cut = part.intersect(whole);
  Pieces pieces;
  if (cut.empty()) {
    pieces.add(whole);
    return pieces;
  }
  pieces.add({whole.x, whole.y, whole.width, cut.y - whole.y});
  pieces.add({whole.x, cut.bottom(), whole.width, whole.bottom() - cut.bottom()});
  pieces.add({whole.x, cut.y, cut.x - whole.x, cut.height});
  pieces.add({cut.right(), cut.y, whole.right() - cut.right(), cut.height});
  return pieces;
}

const void* text_of(const scene::Primitive& primitive) {
  if (const auto* t = std::get_if<scene::Text>(&primitive)) return t->layout.get();
  if (const auto* l = std::get_if<scene::Line>(&primitive)) return l->line.get();
  if (const auto* w = std::get_if<scene::Wrapped>(&primitive)) return w->line.get();
  return nullptr;
}

uint64_t next_nonce() {
  static uint64_t nonce = 0;
  return ++nonce;
}

void mix_into(uint64_t& tile, uint64_t print) {
  tile = (tile ^ print) * 1099511628211ull + 0x9e3779b97f4a7c15ull;
}

// A drawing primitive outside every scrolled element's content, as the scrolled elements see
// it: what it may touch, where it paints one colour, and where it stands in paint order.
struct Mark {
  PixelRect reach;
  PixelRect flat;
  std::size_t at = 0;
  PixelRect steady[2] = {};  // where it is the same all along each axis
};

// What else the frame draws over `region` of the scrolled clip drawn at `at`: anything but a
// fill drawn before it over the whole of it, of which only what is not `flat` counts.
template <class Flat>
std::vector<PixelRect> others_over(const std::vector<Mark>& marks, const PixelRect& region,
                                   std::size_t at, Flat flat) {
  std::vector<PixelRect> others;
  for (const Mark& m : marks) {
    const PixelRect over = m.reach.intersect(region);
    if (over.empty() || m.at == at) continue;
    if (m.at < at && m.reach.contains(region)) {
      for (const PixelRect& edge : pieces_outside(over, flat(m).intersect(region)))
        others.push_back(edge);
      continue;
    }
    others.push_back(over);
  }
  return others;
}

// Whether content moved by (dx, dy) device pixels is the same content moved exactly: its
// coordinates move by dx / scale, exact when the scale is a power of two.
bool moves_exactly_at(float scale) {
  int exponent = 0;
  return std::frexp(double(scale), &exponent) == 0.5;
}

// A primitive of scrolled content as a plan compares it: what it draws from where it stands, and
// the pixels of the clip it reaches.
struct Folded {
  uint64_t print = 0;
  PixelRect reach;
  bool operator==(const Folded&) const = default;
};

// The clips open where a primitive is drawn, each with the fingerprint of the stack, the
// pixels wholly inside it and the clips around it, and those it cuts the same along each axis.
struct OpenClip {
  Bounds area;
  uint64_t print;
  PixelRect inner;
  PixelRect steady[2];
};

// The scrolled element whose content is being read, with the clips and layers its content
// opened: those move with the content.
struct Content {
  std::size_t layer = 0;
  std::vector<const scene::PushClip*> clips;
  std::vector<Bounds> areas;
  std::vector<uint64_t> layers;
};

}  // namespace

struct SceneTiles::Plan {
  int dx = 0, dy = 0;
  // By tile of the image: the pixels to move there and those to paint.
  std::vector<std::pair<std::size_t, PixelRect>> moved, painted;
  long long painted_pixels = 0;
};

// What a frame's fingerprints are made and compared with, kept for the next frame on the same
// thread: made afresh each frame, their larger arrays would cost more to allocate than to fill.
struct SceneTiles::Scratch {
  // The storage of fingerprints dropped, for the next made.
  std::vector<uint64_t> prints;
  std::vector<std::shared_ptr<const void>> held;
  std::vector<std::vector<Drawn>> drawn;
  // What making and comparing them needs for a while.
  std::vector<OpenClip> clips;
  std::vector<uint64_t> layers;
  Content content;
  std::vector<Mark> marks;
  std::vector<std::pair<std::size_t, PixelRect>> pieces;
  std::vector<Folded> fresh_drawn, old_drawn;
  std::vector<uint64_t> fresh, old;
  std::vector<char> loose, reached;
  std::vector<PixelRect> row_now_others, row_was_others;
  std::vector<std::pair<int, int>> spans;
  std::vector<std::pair<const void*, const Drawn*>> texts;
  Plan plans[2];

  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() { gone() = true; }
  // Fingerprints dropped as the thread ends, after the scratch, keep their storage.
  static bool& gone() {
    thread_local bool ended = false;
    return ended;
  }
};

SceneTiles::Scratch& SceneTiles::scratch() {
  thread_local Scratch s;
  return s;
}

SceneTiles::~SceneTiles() {
  // Fingerprints never made (or moved away) have nothing to leave.
  if (prints_.capacity() == 0 || Scratch::gone()) return;
  Scratch& sc = scratch();
  held_.clear();
  if (held_.capacity() > sc.held.capacity()) sc.held.swap(held_);
  if (prints_.capacity() > sc.prints.capacity()) sc.prints.swap(prints_);
  for (Scrolled& s : scrolled_) {
    if (s.drawn.capacity() == 0 || sc.drawn.size() >= 8) continue;
    s.drawn.clear();
    sc.drawn.push_back(std::move(s.drawn));
  }
}

SceneTiles& SceneTiles::operator=(SceneTiles&& o) noexcept {
  // The fingerprints replaced leave with `o`, which leaves their storage to the next.
  std::swap(width_, o.width_);
  std::swap(height_, o.height_);
  std::swap(columns_, o.columns_);
  std::swap(rows_, o.rows_);
  std::swap(scale_, o.scale_);
  prints_.swap(o.prints_);
  scrolled_.swap(o.scrolled_);
  std::swap(has_picture_, o.has_picture_);
  held_.swap(o.held_);
  whole_.swap(o.whole_);
  return *this;
}

SceneTiles::SceneTiles(const Scene& scene, int width, int height, float scale)
    : width_(width),
      height_(height),
      columns_((width + kTile - 1) / kTile),
      rows_((height + kTile - 1) / kTile),
      scale_(scale) {
  Scratch& sc = scratch();
  prints_.swap(sc.prints);
  prints_.assign(size_t(std::max(columns_, 0)) * size_t(std::max(rows_, 0)), 0);
  if (prints_.empty()) return;
  held_.swap(sc.held);
  const ShapePrinter printer{next_nonce(), &held_};
  const PixelRect image{0, 0, width, height};
  const Bounds whole_image{{}, {px(float(width) / scale), px(float(height) / scale)}};
  auto each_tile = [&](const PixelRect& reach, auto&& f) {
    for_each_tile(reach, [&](std::size_t tile) { f(prints_[tile]); });
  };
  std::vector<OpenClip>& clips = sc.clips;
  clips.assign(1, {whole_image, 0, image, {image, image}});
  std::vector<uint64_t>& layers = sc.layers;
  layers.assign(1, 0);
  Content& content = sc.content;
  bool in_content = false;
  std::vector<Mark>& marks = sc.marks;
  marks.clear();
  held_.reserve(scene.primitives().size());
  const std::vector<scene::Primitive>& primitives = scene.primitives();
  for (std::size_t at = 0; at < primitives.size(); ++at) {
    const scene::Primitive& primitive = primitives[at];
    if (in_content) {
      if (const auto* clip = std::get_if<scene::PushClip>(&primitive)) {
        const Bounds outside = content.areas.empty() ? clip->bounds : content.areas.back();
        content.clips.push_back(clip);
        content.areas.push_back(outside.intersect(clip->bounds));
        continue;
      }
      if (std::holds_alternative<scene::PopClip>(primitive)) {
        if (!content.clips.empty()) {
          content.clips.pop_back();
          content.areas.pop_back();
          continue;
        }
        in_content = false;  // the end of the scrolled clip, popped below
      } else if (const auto* layer = std::get_if<scene::PushLayer>(&primitive)) {
        Print p;
        p.add(content.layers.back());
        p.add(layer->opacity);
        content.layers.push_back(p.h);
        continue;
      } else if (std::holds_alternative<scene::PopLayer>(primitive)) {
        if (content.layers.size() > 1) content.layers.pop_back();
        continue;
      } else {
        has_picture_ = has_picture_ || std::holds_alternative<scene::Image>(primitive);
        std::optional<Bounds> extent = scene_extent(primitive);
        if (!extent) continue;
        if (!content.areas.empty()) extent = extent->intersect(content.areas.back());
        if (extent->empty()) continue;
        // The rows a list lays out whole reach past what its clip shows. What the clip does not
        // show counts in neither frame: the pixels a scroll moves show in both, so it is not
        // printed.
        Scrolled& s = scrolled_[content.layer];
        const PixelRect reach = pixels_touched(*extent, scale, 1);
        if (reach.intersect(s.outer).empty()) continue;
        const Point place = place_of(primitive);
        const double ox = place.x.f(), oy = place.y.f();
        bool moves_exactly = true;
        Print p;
        p.add(content.layers.back());
        for (const scene::PushClip* clip : content.clips)
          p.add(printer.clip(*clip, ox, oy, moves_exactly));
        p.add(printer.print(primitive, ox, oy, moves_exactly));
        s.drawn.push_back({reach, p.h, ox, oy, text_of(primitive), moves_exactly});
        continue;
      }
    }
    if (const auto* clip = std::get_if<scene::PushClip>(&primitive)) {
      Print p;
      p.add(clips.back().print);
      bool unused = true;
      p.add(printer.clip(*clip, 0, 0, unused));
      const Bounds area = clips.back().area.intersect(clip->bounds);
      const PixelRect inner =
          clips.back().inner.intersect(pixels_inside(clip->bounds, clip->radii, scale));
      const PixelRect steady[2] = {clips.back().steady[0].intersect(clip_steady(*clip, 0, scale)),
                                   clips.back().steady[1].intersect(clip_steady(*clip, 1, scale))};
      // A scrolled element's content is read apart unless it is drawn in a layer, whose
      // surface is the layer's own.
      if (clip->scroll.id != 0 && layers.size() == 1) {
        p.add(clip->scroll.id);
        Scrolled s;
        s.id = clip->scroll.id;
        s.offset = clip->scroll.offset;
        s.geometry = p.h;
        s.at = at;
        s.outer = pixels_touched(area, scale, 0).intersect(image);
        s.inner = inner.intersect(s.outer);
        for (int axis : {0, 1}) s.along[axis].region = steady[axis].intersect(s.outer);
        for (Scrolled& other : scrolled_)
          if (other.id == s.id) other.twice = s.twice = true;
        // What draws the clip's content is fingerprinted apart; the clip itself, here.
        each_tile(s.outer, [&](uint64_t& tile) { mix_into(tile, p.h); });
        marks.push_back({s.outer, {}, at});
        if (!sc.drawn.empty()) {
          s.drawn = std::move(sc.drawn.back());
          sc.drawn.pop_back();
        }
        s.drawn.reserve(primitives.size() - at);
        in_content = true;
        content.layer = scrolled_.size();
        content.clips.clear();
        content.areas.clear();
        content.layers.assign(1, 0);
        scrolled_.push_back(std::move(s));
      }
      clips.push_back({area, p.h, inner, {steady[0], steady[1]}});
      continue;
    }
    if (std::holds_alternative<scene::PopClip>(primitive)) {
      if (clips.size() > 1) clips.pop_back();
      continue;
    }
    if (const auto* layer = std::get_if<scene::PushLayer>(&primitive)) {
      Print p;
      p.add(layers.back());
      p.add(layer->opacity);
      layers.push_back(p.h);
      continue;
    }
    if (std::holds_alternative<scene::PopLayer>(primitive)) {
      if (layers.size() > 1) layers.pop_back();
      continue;
    }
    has_picture_ = has_picture_ || std::holds_alternative<scene::Image>(primitive);
    const std::optional<Bounds> extent = scene_extent(primitive);
    if (!extent) continue;
    const Bounds reach = extent->intersect(clips.back().area);
    if (reach.empty()) continue;
    Print p;
    p.add(clips.back().print);
    p.add(layers.back());
    bool unused = true;
    p.add(printer.print(primitive, 0, 0, unused));
    // Antialiasing may touch the pixel next to a fractional edge.
    const PixelRect touched = pixels_touched(reach, scale, 1);
    each_tile(touched, [&](uint64_t& tile) { mix_into(tile, p.h); });
    if (draws_nothing(primitive)) continue;
    Mark mark{touched.intersect(image), {}, at};
    const auto* q = std::get_if<Quad>(&primitive);
    // What a box leaves of the pixels beside it, the scrolled elements may move.
    if (q != nullptr) mark.reach = pixels_filled(reach, scale).intersect(image);
    if (q != nullptr && layers.size() == 1) {
      mark.flat = pixels_flat(*q, scale).intersect(clips.back().inner);
      for (int axis : {0, 1})
        mark.steady[axis] = quad_steady(*q, axis, scale).intersect(clips.back().steady[axis]);
    }
    marks.push_back(mark);
  }
  // Each scrolled element learns what else draws over its clip: anything but a flat fill
  // drawn before it over the whole of it. Of a box drawn before it over the whole of it, only
  // the edges beside its flat middle (its border, its corners) count; for a move along one
  // axis, only what is not the same all along it.
  for (Scrolled& s : scrolled_) {
    s.others = others_over(marks, s.inner, s.at, [](const Mark& m) { return m.flat; });
    for (int axis : {0, 1})
      s.along[axis].others = others_over(marks, s.along[axis].region, s.at,
                                         [axis](const Mark& m) { return m.steady[axis]; });
  }
}

namespace {

long long area(const PixelRect& r) { return r.empty() ? 0 : (long long)r.width * r.height; }

// Whether painting `a` and `b` as one rectangle paints few pixels that neither holds: each
// rectangle walks the whole scene, which costs about as much as painting a tile more.
bool worth_joining(const PixelRect& a, const PixelRect& b) {
  const bool touch = a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
  const long long spare = area(a.union_with(b)) - area(a) - area(b) + area(a.intersect(b));
  return touch && spare <= (long long)SceneTiles::kTile * SceneTiles::kTile;
}

// The rectangles to paint, from the pieces of each tile in the order of the tiles: pieces that
// make one rectangle join, first along a row of tiles, then with those of the row above; then
// rectangles whose join paints little more than they do.
std::vector<PixelRect> joined(std::vector<std::pair<std::size_t, PixelRect>>& pieces, int columns) {
  std::vector<PixelRect> done, open;
  for (std::size_t i = 0; i < pieces.size();) {
    const std::size_t row = pieces[i].first / std::size_t(columns);
    std::size_t end = i;
    while (end < pieces.size() && pieces[end].first / std::size_t(columns) == row) ++end;
    std::sort(pieces.begin() + std::ptrdiff_t(i), pieces.begin() + std::ptrdiff_t(end),
              [](const auto& a, const auto& b) {
                return std::tie(a.second.y, a.second.height, a.second.x) <
                       std::tie(b.second.y, b.second.height, b.second.x);
              });
    std::vector<PixelRect> runs;
    for (; i < end; ++i) {
      const PixelRect& r = pieces[i].second;
      if (!runs.empty() && runs.back().y == r.y && runs.back().height == r.height &&
          runs.back().right() >= r.x) {
        runs.back() = runs.back().union_with(r);
        continue;
      }
      runs.push_back(r);
    }
    std::vector<PixelRect> next;
    for (PixelRect& run : runs) {
      auto above = std::find_if(open.begin(), open.end(), [&](const PixelRect& o) {
        return o.x == run.x && o.width == run.width && o.bottom() == run.y;
      });
      if (above != open.end()) {
        run = above->union_with(run);
        open.erase(above);
      }
      next.push_back(run);
    }
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t a = 0; a < done.size(); ++a)
      for (std::size_t b = a + 1; b < done.size(); ++b)
        if (worth_joining(done[a], done[b])) {
          done[a] = done[a].union_with(done[b]);
          done.erase(done.begin() + std::ptrdiff_t(b));
          grew = true;
          b = a;
        }
  }
  return done;
}

// The largest part of `r` clear of every rectangle of `list` moved by (dx, dy).
PixelRect clear_of(PixelRect r, const std::vector<PixelRect>& list, int dx, int dy) {
  for (const PixelRect& o : list) {
    if (r.empty()) break;
    const PixelRect over = o.offset(dx, dy).intersect(r);
    if (over.empty()) continue;
    PixelRect largest;
    for (const PixelRect& piece : pieces_outside(r, over))
      if (area(piece) > area(largest)) largest = piece;
    r = largest;
  }
  return r;
}

// Walks two frames' content in paint order, pairing what is the same in both, and gives what is
// found on one side alone to `alone`. Content that scrolled pairs in one run; what came into
// view, left it or changed is passed over by looking a little way ahead on each side.
template <class Alone>
void walk_together(const std::vector<Folded>& now, const std::vector<Folded>& was, Alone alone) {
  constexpr std::size_t kAhead = 32;
  const std::size_t n = now.size(), m = was.size();
  // Sides that pair little end early: what is left is given away whole, which is never wrong.
  long long budget = 8 * (long long)(n + m) + 64;
  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (now[i] == was[j]) {
      ++i;
      ++j;
      continue;
    }
    const std::size_t k_end = std::min(m, j + kAhead), l_end = std::min(n, i + kAhead);
    std::size_t k = j + 1, l = i + 1;
    while (k < k_end && !(now[i] == was[k])) ++k;
    while (l < l_end && !(now[l] == was[j])) ++l;
    budget -= (long long)(k - j + l - i);
    if (budget < 0) break;
    const bool left = k < k_end, came = l < l_end;
    if (left && (!came || k - j <= l - i)) {
      for (; j < k; ++j) alone(was[j].reach);
    } else if (came) {
      for (; i < l; ++i) alone(now[i].reach);
    } else {
      alone(now[i++].reach);
      alone(was[j++].reach);
    }
  }
  for (; i < n; ++i) alone(now[i].reach);
  for (; j < m; ++j) alone(was[j].reach);
}

}  // namespace

void SceneTiles::plan(const Scrolled& now, const Scrolled& was, int dx, int dy,
                      const SceneTiles& before, long long enough, Plan& plan) const {
  plan.dx = dx;
  plan.dy = dy;
  plan.moved.clear();
  plan.painted.clear();
  plan.painted_pixels = 0;
  const PixelRect& outer = now.outer;
  if (outer.empty()) return;
  const int x0 = outer.x / kTile, x1 = (outer.right() - 1) / kTile;
  const int y0 = outer.y / kTile, y1 = (outer.bottom() - 1) / kTile;
  const int across = x1 - x0 + 1;
  const int down = y1 - y0 + 1;
  const std::size_t tiles = size_t(across) * size_t(down);
  // The pixels whose content stood inside the clip in the last frame too; a move along one axis
  // also moves the pixels an edge along it cuts, which it cuts the same where they come from.
  const int axis = dx == 0 ? 0 : dy == 0 ? 1 : -1;
  const PixelRect& region = axis < 0 ? now.inner : now.along[axis].region;
  const std::vector<PixelRect>& now_others = axis < 0 ? now.others : now.along[axis].others;
  const std::vector<PixelRect>& was_others = axis < 0 ? was.others : was.along[axis].others;
  const PixelRect reachable = region.offset(dx, dy).intersect(region);
  // Each side's content over the same content, the last frame's moved by the shift: what each
  // primitive draws from where it stands, and the pixels it reaches of those that may be kept:
  // the whole clip where nothing moves, else the pixels moved, the rest being painted anyway.
  // What reaches none of them counts on neither side, as what the clip hid in the last frame.
  const PixelRect& counted = dx == 0 && dy == 0 ? outer : reachable;
  Scratch& sc = scratch();
  auto fold_into = [&](std::vector<Folded>& out, const std::vector<Drawn>& drawn, int mx, int my) {
    const double sx = double(mx) / scale_, sy = double(my) / scale_;
    out.clear();
    for (const Drawn& d : drawn) {
      const PixelRect r = d.reach.offset(mx, my).intersect(counted);
      if (r.empty()) continue;
      Print p;
      p.add(d.print);
      p.add(d.x + sx);
      p.add(d.y + sy);
      // What may not be drawn the same moved matches nothing when the shift moves it.
      if (!d.moves_exactly && (mx != 0 || my != 0)) p.add(uint64_t(1));
      out.push_back({p.h, r});
    }
  };
  std::vector<Folded>& fresh_drawn = sc.fresh_drawn;
  std::vector<Folded>& old_drawn = sc.old_drawn;
  fold_into(fresh_drawn, now.drawn, 0, 0);
  fold_into(old_drawn, was.drawn, dx, dy);
  // Content that moved together is drawn the same, in the same order, over the same tiles in
  // both frames: those tiles are the same unless something else reaches them. So the two sides
  // are walked together, and only the tiles that what is found on one side alone reaches are
  // told apart by what each side draws over them.
  std::vector<char>& loose = sc.loose;
  loose.assign(tiles, 0);
  // By row of tiles, the first and last column of a loose tile.
  std::vector<std::pair<int, int>>& spans = sc.spans;
  spans.assign(size_t(down), {across, -1});
  auto loosen = [&](const PixelRect& r) {
    const int c0 = r.x / kTile - x0, c1 = (r.right() - 1) / kTile - x0;
    for (int y = r.y / kTile - y0; y <= (r.bottom() - 1) / kTile - y0; ++y) {
      auto& [lo, hi] = spans[size_t(y)];
      lo = std::min(lo, c0);
      hi = std::max(hi, c1);
      std::fill_n(loose.begin() + std::ptrdiff_t(size_t(y) * size_t(across) + size_t(c0)),
                  c1 - c0 + 1, char(1));
    }
  };
  walk_together(fresh_drawn, old_drawn, loosen);
  // Content that stood still and was drawn the same all through leaves nothing to do.
  if (dx == 0 && dy == 0 &&
      std::all_of(spans.begin(), spans.end(), [](const auto& span) { return span.second < 0; }))
    return;
  std::vector<uint64_t>& fresh = sc.fresh;
  std::vector<uint64_t>& old = sc.old;
  fresh.assign(tiles, 0);
  old.assign(tiles, 0);
  auto fold = [&](std::vector<uint64_t>& prints, const std::vector<Folded>& list) {
    for (const Folded& f : list) {
      const int c0 = f.reach.x / kTile - x0, c1 = (f.reach.right() - 1) / kTile - x0;
      for (int y = f.reach.y / kTile - y0; y <= (f.reach.bottom() - 1) / kTile - y0; ++y) {
        const auto [lo, hi] = spans[size_t(y)];
        for (int x = std::max(c0, lo); x <= std::min(c1, hi); ++x)
          mix_into(prints[size_t(y) * size_t(across) + size_t(x)], f.print);
      }
    }
  };
  fold(fresh, fresh_drawn);
  fold(old, old_drawn);
  // A tile that neither frame's content reaches where it stands shows the rest of the frame
  // alone, the same in both where that did not change: what would be moved whole is left as it
  // is, so a wheel step moves the pixels of what the rows draw, not of the margins between.
  std::vector<char>& reached = sc.reached;
  reached.assign(tiles, 0);
  auto reach_of = [&](const std::vector<Drawn>& drawn) {
    for (const Drawn& d : drawn) {
      const PixelRect r = d.reach.intersect(outer);
      if (r.empty()) continue;
      const int c0 = r.x / kTile - x0, c1 = (r.right() - 1) / kTile - x0;
      for (int y = r.y / kTile - y0; y <= (r.bottom() - 1) / kTile - y0; ++y)
        std::fill_n(reached.begin() + std::ptrdiff_t(size_t(y) * size_t(across) + size_t(c0)),
                    c1 - c0 + 1, char(1));
    }
  };
  reach_of(now.drawn);
  reach_of(was.drawn);
  // What the rest of the frame draws over a row of tiles: most rows have none of it.
  std::vector<PixelRect>& row_now_others = sc.row_now_others;
  std::vector<PixelRect>& row_was_others = sc.row_was_others;
  auto over_row = [](std::vector<PixelRect>& out, const std::vector<PixelRect>& list,
                     const PixelRect& row, int mx, int my) {
    out.clear();
    for (const PixelRect& o : list)
      if (!o.offset(mx, my).intersect(row).empty()) out.push_back(o);
  };
  for (int y = y0; y <= y1 && plan.painted_pixels < enough; ++y) {
    const PixelRect row = PixelRect{outer.x, y * kTile, outer.width, kTile}.intersect(outer);
    over_row(row_now_others, now_others, row, 0, 0);
    over_row(row_was_others, was_others, row, dx, dy);
    const std::size_t row_tile = size_t(y) * size_t(columns_);
    const std::size_t row_at = size_t(y - y0) * size_t(across);
    for (int x = x0; x <= x1; ++x) {
      const std::size_t tile = row_tile + size_t(x);
      // A tile where the rest of the frame changed is painted whole anyway.
      if (prints_[tile] != before.prints_[tile]) continue;
      const std::size_t at = row_at + size_t(x - x0);
      const int left = std::max(x * kTile, row.x), right = std::min(x * kTile + kTile, row.right());
      const PixelRect here{left, row.y, right - left, row.height};
      if (loose[at] && fresh[at] != old[at]) {
        plan.painted.emplace_back(tile, here);
        plan.painted_pixels += area(here);
        continue;
      }
      if (dx == 0 && dy == 0) continue;
      // Where the rest of the frame draws over the content, in this frame or where the pixels
      // come from in the last, they are painted.
      PixelRect moved = here.intersect(reachable);
      if (!row_now_others.empty()) moved = clear_of(moved, row_now_others, 0, 0);
      if (!row_was_others.empty()) moved = clear_of(moved, row_was_others, dx, dy);
      // A tile no content reaches is left as it is where it would be moved whole; where it is
      // painted in part it is painted as before, with what is painted beside it, since each
      // rectangle painted walks the whole scene.
      if (moved == here && !reached[at]) continue;
      if (!moved.empty()) {
        // The moved pixels of a row of tiles join where they meet.
        PixelRect* last = plan.moved.empty() ? nullptr : &plan.moved.back().second;
        if (last != nullptr && last->y == moved.y && last->height == moved.height &&
            last->right() == moved.x)
          last->width += moved.width;
        else
          plan.moved.emplace_back(tile, moved);
      }
      if (moved == here) continue;
      for (const PixelRect& rest : pieces_outside(here, moved)) {
        plan.painted.emplace_back(tile, rest);
        plan.painted_pixels += area(rest);
      }
    }
  }
}

PixelRect SceneTiles::tile_rect(std::size_t tile) const {
  const int x = int(tile % size_t(columns_)), y = int(tile / size_t(columns_));
  return PixelRect{x * kTile, y * kTile, kTile, kTile}.intersect({0, 0, width_, height_});
}

const std::vector<uint64_t>& SceneTiles::whole_prints() const {
  if (!whole_.empty() || prints_.empty()) return whole_;
  whole_ = prints_;
  // A scrolled element's content is printed from where each of its primitives stands; that
  // place, added, prints it where it is in the image.
  for (const Scrolled& s : scrolled_)
    for (const Drawn& d : s.drawn) {
      Print p;
      p.add(d.print);
      p.add(d.x);
      p.add(d.y);
      for_each_tile(d.reach.intersect(s.outer),
                    [&](std::size_t tile) { mix_into(whole_[tile], p.h); });
    }
  return whole_;
}

std::optional<Repaint> SceneTiles::changed_since(const SceneTiles& before) const {
  if (before.width_ != width_ || before.height_ != height_ || before.scale_ != scale_ ||
      before.prints_.size() != prints_.size())
    return std::nullopt;
  // What each tile paints: whole where the rest of the frame changed, else the pieces the
  // scrolled elements leave to paint.
  std::vector<std::pair<std::size_t, PixelRect>>& pieces = scratch().pieces;
  pieces.clear();
  for (std::size_t tile = 0; tile < prints_.size(); ++tile)
    if (prints_[tile] != before.prints_[tile]) pieces.emplace_back(tile, tile_rect(tile));
  Repaint out;
  for (const Scrolled& now : scrolled_) {
    const Scrolled* was = nullptr;
    for (const Scrolled& s : before.scrolled_)
      if (s.id == now.id && !s.twice && !now.twice && s.geometry == now.geometry &&
          s.outer == now.outer && s.inner == now.inner &&
          s.along[0].region == now.along[0].region && s.along[1].region == now.along[1].region)
        was = &s;
    Plan* plans = scratch().plans;
    Plan* best = nullptr;
    if (was != nullptr && moves_exactly_at(scale_)) {
      // The shift the element gives, and the one its text shows.
      std::vector<std::pair<int, int>> shifts;
      const double ddx = (double(now.offset.x.f()) - double(was->offset.x.f())) * scale_;
      const double ddy = (double(now.offset.y.f()) - double(was->offset.y.f())) * scale_;
      if (ddx == std::round(ddx) && ddy == std::round(ddy) && std::fabs(ddx) < kFar &&
          std::fabs(ddy) < kFar)
        shifts.emplace_back(int(ddx), int(ddy));
      for (const auto& seen : shift_of_text(now.drawn, was->drawn, now.inner, scale_))
        if (shifts.empty() || seen != shifts.front()) shifts.push_back(seen);
      for (const auto& [dx, dy] : shifts) {
        // Text stands on whole logical pixels, so it moves exactly only by whole logical pixels.
        if (std::fmod(double(dx) / scale_, 1.0) != 0 || std::fmod(double(dy) / scale_, 1.0) != 0)
          continue;
        // The shift that leaves the least to paint: when the element's own offset jumped
        // while its content stayed, the content's shift paints nothing.
        Plan& p = best == plans ? plans[1] : plans[0];
        plan(now, *was, dx, dy, before,
             best ? best->painted_pixels : std::numeric_limits<long long>::max(), p);
        if (!best || p.painted_pixels < best->painted_pixels) best = &p;
      }
    }
    if (!best) {
      // Met for the first time, or moved by part of a pixel: painted whole.
      const PixelRect& outer = now.outer;
      if (outer.empty()) continue;
      for (int y = outer.y / kTile; y <= (outer.bottom() - 1) / kTile; ++y)
        for (int x = outer.x / kTile; x <= (outer.right() - 1) / kTile; ++x) {
          const std::size_t tile = size_t(y) * size_t(columns_) + size_t(x);
          if (prints_[tile] == before.prints_[tile])
            pieces.emplace_back(tile, tile_rect(tile).intersect(outer));
        }
      continue;
    }
    pieces.insert(pieces.end(), best->painted.begin(), best->painted.end());
    if (best->moved.empty()) continue;
    // The moved pixels of a row of tiles join where they meet.
    PixelMove move{best->dx, best->dy, {}};
    for (const auto& [tile, r] : best->moved) {
      if (!move.to.empty()) {
        PixelRect& last = move.to.back();
        if (last.y == r.y && last.height == r.height && last.right() == r.x) {
          last.width += r.width;
          continue;
        }
      }
      move.to.push_back(r);
    }
    out.moves.push_back(std::move(move));
  }
  // A few larger rectangles cost less to paint than many small ones, and painting a pixel that
  // did not change paints it as it was. The join orders the pieces of each row of tiles itself,
  // so they need only be grouped by row.
  std::sort(pieces.begin(), pieces.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  out.paint = joined(pieces, columns_);
  return out;
}

std::vector<std::pair<int, int>> SceneTiles::shift_of_text(const std::vector<Drawn>& now,
                                                           const std::vector<Drawn>& was,
                                                           const PixelRect& shown, float scale) {
  // The last frame's text by address.
  std::vector<std::pair<const void*, const SceneTiles::Drawn*>>& before = scratch().texts;
  before.clear();
  for (const SceneTiles::Drawn& d : was)
    if (d.text != nullptr) before.emplace_back(d.text, &d);
  std::sort(before.begin(), before.end());
  // A text drawn once in each frame tells its shift. Rows that say the same thing share one
  // shaped text, which then stands in several places: each place gives a shift, and where no text
  // stands alone the shifts most places agree on are tried, the plan keeping the one that paints
  // least (rows spaced alike agree on a wrong shift as often as on the true one).
  constexpr std::size_t kMostPlaces = 16, kMostTexts = 16, kMostTried = 4;
  std::vector<std::pair<int, int>> alone, shared;
  std::size_t texts = 0;
  auto whole_shift = [&](const SceneTiles::Drawn& d, const SceneTiles::Drawn& then,
                         std::vector<std::pair<int, int>>& into) {
    const double dx = (d.x - then.x) * scale, dy = (d.y - then.y) * scale;
    if (dx == std::round(dx) && dy == std::round(dy) && std::fabs(dx) <= kFar &&
        std::fabs(dy) <= kFar)
      into.emplace_back(int(dx), int(dy));
  };
  for (const SceneTiles::Drawn& d : now) {
    if (d.text == nullptr || d.reach.intersect(shown).empty()) continue;
    auto first = std::lower_bound(before.begin(), before.end(), std::make_pair(d.text, nullptr),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    auto last = first;
    while (last != before.end() && last->first == d.text) ++last;
    if (first == last) continue;
    if (last - first == 1) {
      whole_shift(d, *first->second, alone);
      if (alone.size() == kMostTexts) break;
    } else if (alone.empty() && texts < kMostTexts && std::size_t(last - first) <= kMostPlaces) {
      ++texts;
      for (auto it = first; it != last; ++it) whole_shift(d, *it->second, shared);
    }
  }
  std::vector<std::pair<int, int>>& seen = alone.empty() ? shared : alone;
  const std::size_t tried = alone.empty() ? kMostTried : 1;
  // The shifts by how many agree on each, most first; of those as many, the shortest first (a
  // wheel step moves little of what is shown).
  std::sort(seen.begin(), seen.end());
  std::vector<std::pair<std::size_t, std::pair<int, int>>> counted;
  for (std::size_t i = 0; i < seen.size();) {
    std::size_t j = i;
    while (j < seen.size() && seen[j] == seen[i]) ++j;
    counted.emplace_back(j - i, seen[i]);
    i = j;
  }
  auto length = [](const std::pair<int, int>& shift) {
    return std::abs(shift.first) + std::abs(shift.second);
  };
  std::stable_sort(counted.begin(), counted.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : length(a.second) < length(b.second);
  });
  std::vector<std::pair<int, int>> out;
  for (std::size_t i = 0; i < counted.size() && i < tried; ++i) out.push_back(counted[i].second);
  return out;
}

}  // namespace ui
