#include "ui/src/renderer/scene_tiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "ui/src/renderer/scene_extent.h"
#include "ui/src/scene.h"

namespace ui {

namespace {

// A running 64-bit fingerprint (FNV-1a over whole words, then a final mix).
struct Print {
  uint64_t h = 1469598103934665603ull;
  void add(uint64_t v) { h = (h ^ v) * 1099511628211ull; }
  void add(float f) { add(uint64_t(std::bit_cast<uint32_t>(f))); }
  void add(Pixels p) { add(p.f()); }
  void add(Point p) {
    add(p.x);
    add(p.y);
  }
  void add(const Bounds& b) {
    add(b.origin);
    add(b.size.width);
    add(b.size.height);
  }
  void add(Rgba c) {
    add(c.r);
    add(c.g);
    add(c.b);
    add(c.a);
  }
  void add(const Corners<Pixels>& r) {
    add(r.top_left);
    add(r.top_right);
    add(r.bottom_right);
    add(r.bottom_left);
  }
  void add(std::string_view s) {
    add(uint64_t(s.size()));
    for (char c : s) add(uint64_t(static_cast<unsigned char>(c)));
  }
  void add(const void* p) { add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
};

// What a primitive draws, apart from where the clips and layers around it stand; pictures are
// read from a store that may change them under the same id, so a tile with one never matches.
uint64_t content_print(const scene::Primitive& primitive, uint64_t frame_nonce,
                       std::vector<std::shared_ptr<const void>>& held) {
  Print p;
  p.add(uint64_t(primitive.index()));
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, scene::Shadow>) {
          p.add(v.bounds);
          p.add(v.radii);
          p.add(v.shadow.color);
          p.add(v.shadow.offset);
          p.add(v.shadow.blur);
          p.add(v.shadow.spread);
        } else if constexpr (std::is_same_v<T, Quad>) {
          p.add(v.bounds);
          p.add(v.background.color);
          if (v.background.gradient) {
            p.add(v.background.gradient->angle);
            for (const GradientStop& s : v.background.gradient->stops) {
              p.add(s.position);
              p.add(s.color);
            }
          }
          p.add(v.border_widths.top);
          p.add(v.border_widths.right);
          p.add(v.border_widths.bottom);
          p.add(v.border_widths.left);
          p.add(v.border_color);
          p.add(uint64_t(v.border_style));
          p.add(v.radii);
        } else if constexpr (std::is_same_v<T, scene::Text>) {
          p.add(static_cast<const void*>(v.layout.get()));
          p.add(v.origin);
          held.push_back(v.layout);
        } else if constexpr (std::is_same_v<T, scene::Line> || std::is_same_v<T, scene::Wrapped>) {
          p.add(static_cast<const void*>(v.line.get()));
          p.add(v.origin);
          p.add(v.line_height);
          held.push_back(v.line);
        } else if constexpr (std::is_same_v<T, scene::Image>) {
          p.add(frame_nonce);
        } else if constexpr (std::is_same_v<T, scene::Svg>) {
          p.add(std::string_view(v.source));
          p.add(v.bounds);
          p.add(v.color);
          p.add(v.rotation);
        } else if constexpr (std::is_same_v<T, PathStroke>) {
          for (const Point& q : v.points) p.add(q);
          p.add(uint64_t(v.closed));
          p.add(v.width);
          p.add(v.color);
          p.add(uint64_t(v.fill.has_value()));
          if (v.fill) p.add(*v.fill);
        }
      },
      primitive);
  return p.h;
}

uint64_t next_nonce() {
  static uint64_t nonce = 0;
  return ++nonce;
}

}  // namespace

SceneTiles::SceneTiles(const Scene& scene, int width, int height, float scale)
    : width_(width),
      height_(height),
      columns_((width + kTile - 1) / kTile),
      rows_((height + kTile - 1) / kTile),
      prints_(size_t(std::max(columns_, 0)) * size_t(std::max(rows_, 0)), 0) {
  if (prints_.empty()) return;
  const uint64_t nonce = next_nonce();
  const Bounds whole{{}, {px(float(width) / scale), px(float(height) / scale)}};
  // The clips and the layers open where a primitive is drawn, each stack with its fingerprint.
  struct Clip {
    Bounds area;
    uint64_t print;
  };
  std::vector<Clip> clips{{whole, 0}};
  std::vector<uint64_t> layers{0};
  held_.reserve(scene.primitives().size());
  for (const scene::Primitive& primitive : scene.primitives()) {
    if (const auto* clip = std::get_if<scene::PushClip>(&primitive)) {
      Print p;
      p.add(clips.back().print);
      p.add(clip->bounds);
      p.add(clip->radii);
      clips.push_back({clips.back().area.intersect(clip->bounds), p.h});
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
    p.add(content_print(primitive, nonce, held_));
    // Antialiasing may touch the pixel next to a fractional edge.
    const int x0 = std::max(0, int(std::floor(reach.left().f() * scale)) - 1) / kTile;
    const int y0 = std::max(0, int(std::floor(reach.top().f() * scale)) - 1) / kTile;
    const int x1 = std::min(columns_ - 1, (int(std::ceil(reach.right().f() * scale)) + 1) / kTile);
    const int y1 = std::min(rows_ - 1, (int(std::ceil(reach.bottom().f() * scale)) + 1) / kTile);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        uint64_t& tile = prints_[size_t(y) * size_t(columns_) + size_t(x)];
        tile = (tile ^ p.h) * 1099511628211ull + 0x9e3779b97f4a7c15ull;
      }
  }
}

namespace {

// Grows `run` over every rectangle of `list` its columns overlap, down to `bottom`, and takes
// those rectangles out of the list.
void take_in_overlapping(std::vector<PixelRect>& list, PixelRect& run, int bottom) {
  for (auto it = list.begin(); it != list.end();) {
    if (it->x < run.x + run.width && run.x < it->x + it->width) {
      const int left = std::min(it->x, run.x);
      const int right = std::max(it->x + it->width, run.x + run.width);
      const int first = std::min(it->y, run.y);
      run = {left, first, right - left, bottom - first};
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

std::optional<std::vector<PixelRect>> SceneTiles::changed_since(const SceneTiles& before) const {
  if (before.width_ != width_ || before.height_ != height_ ||
      before.prints_.size() != prints_.size())
    return std::nullopt;
  // Runs of changed tiles in a row join the rectangles of the row above that they overlap: a
  // few larger rectangles cost less to paint than many small ones, and painting a tile that did
  // not change paints it as it was.
  std::vector<PixelRect> done, open;
  for (int y = 0; y < rows_; ++y) {
    const int top = y * kTile, bottom = std::min(height_, top + kTile);
    std::vector<PixelRect> next;
    const size_t at = size_t(y) * size_t(columns_);
    for (int x = 0; x < columns_;) {
      if (prints_[at + size_t(x)] == before.prints_[at + size_t(x)]) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < columns_ && prints_[at + size_t(end)] != before.prints_[at + size_t(end)]) ++end;
      PixelRect run{x * kTile, top, std::min(width_, end * kTile) - x * kTile, bottom - top};
      take_in_overlapping(open, run, bottom);
      // A run grown over an earlier run of this row takes it in.
      take_in_overlapping(next, run, bottom);
      next.push_back(run);
      x = end;
    }
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

}  // namespace ui
