#include "ui/src/renderer/cairo_box_memo.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "ui/src/paint.h"
#include "ui/src/renderer/cache_key.h"
#include "ui/src/renderer/cairo_placement.h"
#include "ui/src/renderer/cairo_shapes.h"

namespace ui {

namespace {

// Boxes larger than this are painted each time: what is kept of them would outweigh the paint.
constexpr int kMaxPixels = 1 << 16;
constexpr std::size_t kMaxBytes = std::size_t(24) << 20;

// The device pixels of the target a box is painted on, and what tells its paint from others.
struct Area {
  cairo_surface_t* target = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
  std::string key;
};

// Only boxes that cairo scan-converts: a straight box of solid borders is painted as boxes,
// which is about as quick as copying it.
bool scan_converted(const Quad& q) {
  const Corners<Pixels> r = fit_radii(q.bounds, q.radii);
  return !is_zero(r) || q.border_style != BorderStyle::Solid;
}

// Where on its target `q` is painted, when the paint makes the same pixels wherever it stands:
// unrotated, its area wholly on an image that cuts nothing of it, under no clip but whole
// rectangles that hold the area. The area is the box's device pixels and one more on each side.
std::optional<Area> area_of(cairo_t* cr, const Quad& q) {
  if (q.background.gradient || !scan_converted(q)) return std::nullopt;
  const std::optional<ImagePlacement> place = image_placement(cr);
  if (!place) return std::nullopt;
  cairo_surface_t* target = place->image;
  const std::optional<BoxPixels> pixels = box_pixels(*place, q.bounds);
  if (!pixels) return std::nullopt;
  Area a;
  a.target = target;
  a.x = pixels->x;
  a.y = pixels->y;
  a.width = pixels->width;
  a.height = pixels->height;
  if (a.x < 0 || a.y < 0 || a.x + a.width > cairo_image_surface_get_width(target) ||
      a.y + a.height > cairo_image_surface_get_height(target) ||
      int64_t(a.width) * a.height > kMaxPixels)
    return std::nullopt;
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  bool held = false;
  if (clips->status == CAIRO_STATUS_SUCCESS)
    for (int i = 0; i < clips->num_rectangles && !held; ++i) {
      const cairo_rectangle_t& c = clips->rectangles[i];
      const double cl = place->x(c.x), ct = place->y(c.y);
      const double cr_ = place->x(c.x + c.width), cb = place->y(c.y + c.height);
      held = cl <= a.x && ct <= a.y && cr_ >= a.x + a.width && cb >= a.y + a.height;
    }
  cairo_rectangle_list_destroy(clips);
  if (!held) return std::nullopt;
  // The box as it stands on the area: its place within it, the scale, its shape and colours,
  // and how cairo is set to draw it.
  const double fx = pixels->left - a.x, fy = pixels->top - a.y;
  append_key(a.key, a.width, a.height, fx, fy, pixels->right - a.x, pixels->bottom - a.y,
             place->scale_x, place->scale_y);
  append_key(a.key, q.radii, q.border_widths, q.border_color, q.border_style, q.background.color);
  append_key(a.key, cairo_get_operator(cr), cairo_get_antialias(cr), cairo_get_tolerance(cr));
  return a;
}

// The rows of the area on its target into `out`, or from `in` onto it.
void read(const Area& a, std::vector<uint32_t>& out) {
  out.resize(std::size_t(a.width) * a.height);
  const unsigned char* data = cairo_image_surface_get_data(a.target);
  const int stride = cairo_image_surface_get_stride(a.target);
  for (int row = 0; row < a.height; ++row)
    std::memcpy(out.data() + std::size_t(row) * a.width,
                data + std::size_t(a.y + row) * stride + std::size_t(a.x) * 4,
                std::size_t(a.width) * 4);
}

bool same(const Area& a, const std::vector<uint32_t>& kept) {
  const unsigned char* data = cairo_image_surface_get_data(a.target);
  const int stride = cairo_image_surface_get_stride(a.target);
  for (int row = 0; row < a.height; ++row)
    if (std::memcmp(kept.data() + std::size_t(row) * a.width,
                    data + std::size_t(a.y + row) * stride + std::size_t(a.x) * 4,
                    std::size_t(a.width) * 4) != 0)
      return false;
  return true;
}

// Whether every pixel of the area is transparent. cairo draws on a surface it knows to be clear
// by another road than on one that merely shows transparent pixels, with other roundings, and
// that is not told by the pixels: such an area is painted each time.
bool transparent(const Area& a) {
  const unsigned char* data = cairo_image_surface_get_data(a.target);
  const int stride = cairo_image_surface_get_stride(a.target);
  uint32_t any = 0;
  for (int row = 0; row < a.height; ++row) {
    const unsigned char* p = data + std::size_t(a.y + row) * stride + std::size_t(a.x) * 4;
    for (int x = 0; x < a.width; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, p + std::size_t(x) * 4, 4);
      any |= pixel;
    }
    if (any != 0) return false;
  }
  return true;
}

void write(const Area& a, const std::vector<uint32_t>& in) {
  unsigned char* data = cairo_image_surface_get_data(a.target);
  const int stride = cairo_image_surface_get_stride(a.target);
  for (int row = 0; row < a.height; ++row)
    std::memcpy(data + std::size_t(a.y + row) * stride + std::size_t(a.x) * 4,
                in.data() + std::size_t(row) * a.width, std::size_t(a.width) * 4);
}

}  // namespace

bool BoxMemo::copied(cairo_t* cr, const Quad& q, uint64_t frame) {
  pending_ = {};
  std::optional<Area> area = area_of(cr, q);
  if (!area) return false;
  cairo_surface_flush(area->target);
  if (transparent(*area)) return false;
  Entry& entry = entries_[area->key];
  entry.used = frame;
  if (!entry.after.empty() && same(*area, entry.before)) {
    write(*area, entry.after);
    cairo_surface_mark_dirty(area->target);
    return true;
  }
  bytes_ -= (entry.before.size() + entry.after.size()) * sizeof(uint32_t);
  entry.after.clear();
  read(*area, entry.before);
  pending_ = {&entry, area->x, area->y, area->width, area->height};
  return false;
}

void BoxMemo::keep_painted(cairo_t* cr) {
  if (pending_.entry == nullptr) return;
  Area a;
  a.target = cairo_get_group_target(cr);
  a.x = pending_.x, a.y = pending_.y, a.width = pending_.width, a.height = pending_.height;
  cairo_surface_flush(a.target);
  read(a, pending_.entry->after);
  bytes_ += (pending_.entry->before.size() + pending_.entry->after.size()) * sizeof(uint32_t);
  pending_ = {};
  if (bytes_ > kMaxBytes) {
    entries_.clear();
    bytes_ = 0;
  }
}

void BoxMemo::evict_unused(uint64_t frame, uint64_t frames) {
  std::erase_if(entries_, [&](auto& e) {
    if (e.second.used + frames > frame) return false;
    bytes_ -= (e.second.before.size() + e.second.after.size()) * sizeof(uint32_t);
    return true;
  });
}

}  // namespace ui
