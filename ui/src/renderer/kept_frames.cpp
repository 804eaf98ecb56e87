#include "ui/src/renderer/kept_frames.h"

#include <cairo.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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

namespace {

// Copies the tiles `which` picks from one image to another, a run of them along a row as one.
template <class Which>
void copy_tiles(const SceneTiles& tiles, cairo_surface_t* from, cairo_surface_t* to,
                const Which& which) {
  const std::size_t columns = std::size_t(tiles.columns());
  const std::size_t count = tiles.whole_prints().size();
  std::optional<PixelRect> run;
  auto flush = [&] {
    if (run) copy_rect(from, to, *run);
    run.reset();
  };
  for (std::size_t t = 0; t < count; ++t) {
    if (t % columns == 0) flush();
    if (!which(t)) {
      flush();
      continue;
    }
    run = run ? run->union_with(tiles.tile_rect(t)) : tiles.tile_rect(t);
  }
  flush();
}

std::size_t bytes_of(cairo_surface_t* image) {
  return std::size_t(cairo_image_surface_get_stride(image)) *
         std::size_t(cairo_image_surface_get_height(image));
}

}  // namespace

// Images the kept frames of every renderer let go, for the next frame kept: their memory is
// already the process's, where a new image's pages are faulted in one by one as it is first
// painted, which costs more than painting much of a frame.
class Released {
 public:
  static constexpr std::size_t kImages = 4;
  static Released& shared() {
    static Released r;
    return r;
  }
  void give(CairoImage image) {
    if (!image.surface() || cairo_surface_get_reference_count(image.surface()) != 1) return;
    const std::lock_guard lock(mutex_);
    if (images_.size() >= kImages) images_.erase(images_.begin());
    images_.push_back(std::move(image));
  }
  CairoImage take(int width, int height) {
    const std::lock_guard lock(mutex_);
    for (auto it = images_.rbegin(); it != images_.rend(); ++it)
      if (it->width() == width && it->height() == height) {
        CairoImage image = std::move(*it);
        images_.erase(std::next(it).base());
        return image;
      }
    return {};
  }

 private:
  std::mutex mutex_;
  std::vector<CairoImage> images_;
};

KeptFrames::~KeptFrames() {
  Released::shared().give(std::move(spare_));
  for (Frame& f : frames_) Released::shared().give(std::move(f.image));
}

CairoImage KeptFrames::image(int width, int height) {
  if (spare_.surface() && spare_.width() == width && spare_.height() == height &&
      cairo_surface_get_reference_count(spare_.surface()) == 1)
    return std::move(spare_);
  Released::shared().give(std::move(spare_));
  if (CairoImage image = Released::shared().take(width, height); image.surface()) return image;
  return CairoImage::unfilled(width, height);
}

void KeptFrames::keep(Frame frame) {
  if (frame.bytes > kBytes) return;
  bytes_ += frame.bytes;
  frames_.push_front(std::move(frame));
  while (frames_.size() > kFrames || bytes_ > kBytes) {
    bytes_ -= frames_.back().bytes;
    Released::shared().give(std::move(spare_));
    spare_ = std::move(frames_.back().image);
    frames_.pop_back();
  }
}

CairoImage KeptFrames::start(const SceneTiles& tiles, cairo_surface_t* last, SceneTiles& last_tiles,
                             Rgba background, std::vector<PixelRect>& paint) {
  if (tiles.has_picture() || last_tiles.has_picture()) return {};
  const std::vector<uint64_t>& now = tiles.whole_prints();
  const std::vector<uint64_t>& was = last_tiles.whole_prints();
  const int width = tiles.width(), height = tiles.height();
  if (now.empty() || was.size() != now.size() || cairo_image_surface_get_width(last) != width ||
      cairo_image_surface_get_height(last) != height)
    return {};
  const std::size_t count = now.size();
  std::vector<char> same(count, 0);
  std::size_t changing = 0;
  for (std::size_t t = 0; t < count; ++t) {
    same[t] = was[t] == now[t];
    changing += !same[t];
  }
  // Of each kept frame of this image: the changing tiles it shows, and the tiles it does not.
  // The one that shows the most is copied from; it is painted over in place of the last frame
  // (which it then need not keep a copy of) when that copies fewer tiles, and no one else holds
  // its image.
  std::optional<std::size_t> best;
  std::size_t gives = 0, lacks = 0;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const Frame& f = frames_[i];
    if (f.background != background || f.tiles.width() != width || f.tiles.height() != height ||
        f.tiles.scale() != tiles.scale() || f.valid.size() != count)
      continue;
    std::size_t g = 0, l = 0;
    for (std::size_t t = 0; t < count; ++t) {
      const bool shows = f.shows(t, now);
      g += shows && !same[t];
      l += !shows;
    }
    if (g > gives || (best && g == gives && l < lacks)) {
      best = i;
      gives = g;
      lacks = l;
    }
  }
  const bool last_held = cairo_surface_get_reference_count(last) > 1;
  const bool paint_kept = best && lacks < (last_held ? count : changing) + gives &&
                          cairo_surface_get_reference_count(frames_[*best].image.surface()) == 1;
  std::vector<char> unshown(count, 0);  // the tiles no frame shows
  CairoImage image;
  if (paint_kept) {
    Frame from = std::move(frames_[*best]);
    bytes_ -= from.bytes;
    frames_.erase(frames_.begin() + std::ptrdiff_t(*best));
    image = std::move(from.image);
    // What it does not show is taken from the last frame and painted over as planned, so that
    // those pixels are the ones painting over the last frame gives.
    copy_tiles(tiles, last, image.surface(), [&](std::size_t t) { return !from.shows(t, now); });
    for (std::size_t t = 0; t < count; ++t) unshown[t] = !same[t] && !from.shows(t, now);
    keep({CairoImage::adopt(cairo_surface_reference(last)), std::move(last_tiles),
          std::vector<char>(count, 1), background, bytes_of(last)});
  } else {
    // The last frame is painted over in place, its tiles that change kept first; when someone
    // else holds it, over a copy of it, and it is kept whole.
    Frame before{CairoImage(), std::move(last_tiles), std::vector<char>(count, 1), background,
                 bytes_of(last)};
    if (last_held) {
      before.image = CairoImage::adopt(cairo_surface_reference(last));
      image = this->image(width, height);
      copy_rect(last, image.surface(), {0, 0, width, height});
    } else {
      before.image = this->image(width, height);
      before.valid = std::vector<char>(count, 0);
      for (std::size_t t = 0; t < count; ++t) before.valid[t] = !same[t];
      copy_tiles(tiles, last, before.image.surface(), [&](std::size_t t) { return !same[t]; });
      cairo_surface_mark_dirty(before.image.surface());
      image = CairoImage::adopt(cairo_surface_reference(last));
    }
    const Frame* from = best ? &frames_[*best] : nullptr;
    auto shown = [&](std::size_t t) { return !same[t] && from && from->shows(t, now); };
    if (from) copy_tiles(tiles, from->image.surface(), image.surface(), shown);
    for (std::size_t t = 0; t < count; ++t) unshown[t] = !same[t] && !shown(t);
    keep(std::move(before));
  }
  cairo_surface_mark_dirty(image.surface());
  std::erase_if(paint, [&](const PixelRect& r) {
    bool reaches = false;
    tiles.for_each_tile(r, [&](std::size_t t) { reaches = reaches || unshown[t]; });
    return !reaches;
  });
  return image;
}

}  // namespace ui
