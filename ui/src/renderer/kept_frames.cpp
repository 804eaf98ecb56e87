#include "ui/src/renderer/kept_frames.h"

#include <cairo.h>

#include <cstring>
#include <optional>
#include <utility>

namespace ui {

void copy_rect(cairo_surface_t* from, cairo_surface_t* to, const PixelRect& r) {
  const int from_stride = cairo_image_surface_get_stride(from);
  const int to_stride = cairo_image_surface_get_stride(to);
  const unsigned char* src = cairo_image_surface_get_data(from);
  unsigned char* dst = cairo_image_surface_get_data(to);
  for (int y = r.y; y < r.y + r.height; ++y)
    std::memcpy(dst + std::size_t(y) * to_stride + std::size_t(r.x) * 4,
                src + std::size_t(y) * from_stride + std::size_t(r.x) * 4,
                std::size_t(r.width) * 4);
}

CairoImage KeptFrames::image(int width, int height) {
  if (spare_.surface() && spare_.width() == width && spare_.height() == height &&
      cairo_surface_get_reference_count(spare_.surface()) == 1)
    return std::move(spare_);
  spare_ = CairoImage();
  return CairoImage::unfilled(width, height);
}

CairoImage KeptFrames::start(const SceneTiles& tiles, cairo_surface_t* last, SceneTiles& last_tiles,
                             Rgba background, std::vector<PixelRect>& paint) {
  if (tiles.has_picture() || last_tiles.has_picture()) return {};
  const std::vector<uint64_t>& now = tiles.whole_prints();
  const std::vector<uint64_t>& was = last_tiles.whole_prints();
  if (now.empty() || was.size() != now.size()) return {};
  auto count_shown = [&](const std::vector<uint64_t>& prints) {
    std::size_t shown = 0;
    for (std::size_t t = 0; t < now.size(); ++t) shown += prints[t] == now[t];
    return shown;
  };
  // A kept frame still held elsewhere (a caller's capture) is not painted over.
  std::optional<std::size_t> best;
  std::size_t best_shown = count_shown(was);
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const Frame& f = frames_[i];
    if (f.background != background || f.tiles.width() != tiles.width() ||
        f.tiles.height() != tiles.height() || f.tiles.scale() != tiles.scale() ||
        f.tiles.whole_prints().size() != now.size() ||
        cairo_surface_get_reference_count(f.image.surface()) != 1)
      continue;
    if (const std::size_t shown = count_shown(f.tiles.whole_prints()); shown > best_shown) {
      best = i;
      best_shown = shown;
    }
  }
  CairoImage image;
  SceneTiles from_tiles;
  if (best) {
    image = std::move(frames_[*best].image);
    from_tiles = std::move(frames_[*best].tiles);
    bytes_ -= frames_[*best].bytes;
    frames_.erase(frames_.begin() + std::ptrdiff_t(*best));
  } else {
    image = this->image(tiles.width(), tiles.height());
  }
  const std::vector<uint64_t>* from = best ? &from_tiles.whole_prints() : nullptr;
  // What the image starts with does not show is taken from the last frame and painted over as
  // planned, so that those pixels are the ones painting over the last frame gives; the plan's
  // rectangles are painted where a tile is shown by neither frame. The tiles copied along a row
  // are copied as one.
  const std::size_t columns = std::size_t(tiles.columns());
  std::vector<char> unshown(now.size(), 0);
  std::optional<PixelRect> run;
  auto flush = [&] {
    if (run) copy_rect(last, image.surface(), *run);
    run.reset();
  };
  for (std::size_t t = 0; t < now.size(); ++t) {
    if (t % columns == 0) flush();
    if (from && (*from)[t] == now[t]) {
      flush();
      continue;
    }
    run = run ? run->union_with(tiles.tile_rect(t)) : tiles.tile_rect(t);
    unshown[t] = was[t] != now[t];
  }
  flush();
  cairo_surface_mark_dirty(image.surface());
  std::erase_if(paint, [&](const PixelRect& r) {
    for (int y = r.y / SceneTiles::kTile; y <= (r.bottom() - 1) / SceneTiles::kTile; ++y)
      for (int x = r.x / SceneTiles::kTile; x <= (r.right() - 1) / SceneTiles::kTile; ++x)
        if (unshown[std::size_t(y) * columns + std::size_t(x)]) return false;
    return true;
  });
  // The last frame is kept as it is: its image is not painted over.
  CairoImage kept = CairoImage::adopt(cairo_surface_reference(last));
  const std::size_t bytes = std::size_t(cairo_image_surface_get_stride(last)) *
                            std::size_t(cairo_image_surface_get_height(last));
  if (bytes <= kBytes) {
    frames_.push_front({std::move(kept), std::move(last_tiles), background, bytes});
    bytes_ += bytes;
  }
  while (frames_.size() > kFrames || bytes_ > kBytes) {
    bytes_ -= frames_.back().bytes;
    spare_ = std::move(frames_.back().image);
    frames_.pop_back();
  }
  return image;
}

}  // namespace ui
