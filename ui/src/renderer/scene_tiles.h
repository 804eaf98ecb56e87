#pragma once
// What a scene draws over each tile of its image, as a fingerprint: the primitives that reach
// the tile in paint order, with the clips and layers around them. A tile whose fingerprint is
// the same in two frames shows the same pixels in both, so a renderer keeping the last image
// paints only the tiles that differ.
// A scrolled element's content (the primitives under a clip pushed with a scroll layer) is kept
// apart, each primitive fingerprinted from where it stands, so that content that moved by whole
// device pixels since the last frame is told from content that changed: its pixels are moved
// within the image, and only what came into view or changed is painted.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/src/geometry.h"

namespace ui {

class Scene;

// A rectangle of device pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  // Inline: the plans of a scroll take it a few times for each tile.
  PixelRect intersect(const PixelRect& o) const {
    const int l = x > o.x ? x : o.x, t = y > o.y ? y : o.y;
    const int r = right() < o.right() ? right() : o.right();
    const int b = bottom() < o.bottom() ? bottom() : o.bottom();
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
  }
  PixelRect offset(int dx, int dy) const { return {x + dx, y + dy, width, height}; }
  // The smallest rectangle holding both; an empty one adds nothing.
  PixelRect union_with(const PixelRect& o) const;
  bool contains(const PixelRect& o) const {
    return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
  }
  bool operator==(const PixelRect&) const = default;
};

// Pixels of the last image that move by (dx, dy): each rectangle is where they land.
struct PixelMove {
  int dx = 0, dy = 0;
  std::vector<PixelRect> to;
};

// How the last image becomes this one: its pixels moved first, then the rectangles painted.
struct Repaint {
  std::vector<PixelMove> moves;
  std::vector<PixelRect> paint;
};

class SceneTiles {
 public:
  static constexpr int kTile = 32;  // device pixels a side

  SceneTiles() = default;
  SceneTiles(const Scene& scene, int width, int height, float scale);
  SceneTiles(SceneTiles&&) = default;
  SceneTiles& operator=(SceneTiles&&) noexcept;
  // Leaves its storage to the next fingerprints made on this thread.
  ~SceneTiles();

  // What turns `before`'s image into this one; none when `before` is of another image size or
  // scale.
  std::optional<Repaint> changed_since(const SceneTiles& before) const;
  bool has_picture() const { return has_picture_; }

  // What each tile shows, scrolled content and all, as one fingerprint for each tile: a tile of
  // another frame of the same image size and scale with the same one shows the same pixels,
  // wherever that frame stood in time.
  const std::vector<uint64_t>& whole_prints() const;
  int width() const { return width_; }
  int height() const { return height_; }
  float scale() const { return scale_; }
  int columns() const { return columns_; }
  // The pixels of tile `tile`, cut to the image.
  PixelRect tile_rect(std::size_t tile) const;
  // Calls `f` with the index of each tile the pixels `r` reach, cut to the image.
  template <class F>
  void for_each_tile(const PixelRect& r, F&& f) const {
    const PixelRect in = r.intersect({0, 0, width_, height_});
    if (in.empty()) return;
    for (int y = in.y / kTile; y <= (in.bottom() - 1) / kTile; ++y)
      for (int x = in.x / kTile; x <= (in.right() - 1) / kTile; ++x)
        f(std::size_t(y) * std::size_t(columns_) + std::size_t(x));
  }

 private:
  // A primitive of a scrolled element's content, fingerprinted from its own place (`x`, `y`).
  struct Drawn {
    PixelRect reach;  // the pixels it may touch, before the scrolled clip cuts it
    uint64_t print = 0;
    double x = 0, y = 0;
    const void* text = nullptr;  // the shaped text it draws, to see where text went
    bool moves_exactly = true;   // its coordinates sum exactly when moved by whole pixels
  };
  struct Steady {
    PixelRect region;
    std::vector<PixelRect> others;
  };
  // A scrolled element's clip and content, and the rest of the frame that reaches into it.
  struct Scrolled {
    uint64_t id = 0;
    Point offset;
    uint64_t geometry = 0;  // the clip and the clips around it
    std::size_t at = 0;     // the index of its clip in the scene
    PixelRect outer;        // the pixels its clip may touch
    PixelRect inner;        // the pixels wholly inside its clip and the clips around it
    bool twice = false;     // another scrolled clip of the frame has the same id
    // In paint order, those that reach `outer`.
    std::vector<Drawn> drawn;
    // What else the frame draws over `inner` (but a flat fill under it), cut to `inner`.
    std::vector<PixelRect> others;
    // For a move along one axis (down or up: 0, across: 1), the pixels its clips cut the same
    // all along that axis (the columns or rows an edge cuts partly, too), and what else the frame
    // draws over them but a box under it that is the same all along it there.
    Steady along[2];
  };

  // The whole shifts, in device pixels, that the text shown in both frames moved by: the one most
  // of the text drawn once in each frame agrees on, or where none is, the few that most places of
  // text drawn more than once agree on. None when no text tells.
  static std::vector<std::pair<int, int>> shift_of_text(const std::vector<Drawn>& now,
                                                        const std::vector<Drawn>& was,
                                                        const PixelRect& shown, float scale);
  struct Plan;
  struct Scratch;
  static Scratch& scratch();
  // Gives up once it paints `enough` pixels: a plan found before paints no more.
  void plan(const Scrolled& now, const Scrolled& was, int dx, int dy, const SceneTiles& before,
            long long enough, Plan& plan) const;

  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  float scale_ = 1;
  std::vector<uint64_t> prints_;
  std::vector<Scrolled> scrolled_;
  bool has_picture_ = false;
  // Shaped text is named in the fingerprints by its address: held here, no other text can take
  // that address while the fingerprints are compared.
  std::vector<std::shared_ptr<const void>> held_;
  mutable std::vector<uint64_t> whole_;  // made when first asked for
};

}  // namespace ui
