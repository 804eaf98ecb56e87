/*
 * Paints rounded backgrounds through a cache of images, each holding one box filled alone on
 * transparent pixels. A paint finds the box's place on the target image, builds a key from that
 * place and the style, fills a sprite when the key is new, and composites it in device space. The
 * byte total follows the sprites made and destroyed, and passing the limit empties the cache.
 */
#include "ui/src/renderer/cairo_box_sprites.h"

#include <cairo.h>

#include "ui/src/paint.h"
#include "ui/src/renderer/cache_key.h"
#include "ui/src/renderer/cairo_placement.h"
#include "ui/src/renderer/cairo_shapes.h"

namespace ui {

namespace {

// Larger backgrounds are painted each time: what is kept of them would outweigh the paint.
constexpr long long kMaxPixels = 1 << 18;
constexpr std::size_t kMaxBytes = std::size_t(16) << 20;

}  // namespace

BoxSprites::~BoxSprites() { clear(); }

// The map holds bare pointers, so the surfaces must be destroyed before the entries go.
void BoxSprites::clear() {
  for (auto& [key, sprite] : sprites_) cairo_surface_destroy(sprite.surface);
  sprites_.clear();
  bytes_ = 0;
}

bool BoxSprites::paint_background(cairo_t* cr, const Quad& q, uint64_t frame) {
  if (q.background.gradient || q.background.color.transparent() ||
      is_zero(fit_radii(q.bounds, q.radii)) || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
    return false;
  const std::optional<ImagePlacement> place = image_placement(cr);
  if (!place) return false;
  const std::optional<BoxPixels> pixels = box_pixels(*place, q.bounds);
  if (!pixels) return false;
  const int x = pixels->x, y = pixels->y, width = pixels->width, height = pixels->height;
  if (width <= 0 || height <= 0 || (long long)width * height > kMaxPixels) return false;

  // The sprite is the same wherever the box stands at the same place within a device pixel.
  std::string key;
  // Edges go in relative to x and y: a left edge at 10.25 gives x 9 and 1.25, and one at 50.25
  // gives x 49 and the same 1.25.
  append_key(key, width, height, pixels->left - x, pixels->top - y, pixels->right - x,
             pixels->bottom - y, place->scale_x, place->scale_y, q.radii, q.background.color,
             cairo_get_antialias(cr), cairo_get_tolerance(cr));
  Sprite& sprite = sprites_[key];
  if (sprite.surface == nullptr) {
    sprite.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* s = cairo_create(sprite.surface);
    // Moved so that image pixel (x, y) falls on the sprite's (0, 0).
    const cairo_matrix_t m{place->scale_x, 0, 0, place->scale_y, place->x0 - x, place->y0 - y};
    cairo_set_matrix(s, &m);
    cairo_set_antialias(s, cairo_get_antialias(cr));
    cairo_set_tolerance(s, cairo_get_tolerance(cr));
    cairo_new_path(s);
    rounded_rect_path(s, q.bounds, q.radii);
    const Rgba& c = q.background.color;
    cairo_set_source_rgba(s, c.r, c.g, c.b, c.a);
    cairo_fill(s);
    cairo_destroy(s);
    cairo_surface_flush(sprite.surface);
    sprite.bytes = std::size_t(cairo_image_surface_get_stride(sprite.surface)) * height;
    bytes_ += sprite.bytes;
  }
  sprite.used = frame;

  // Laid on in device space: the image's pixels less the offset of the surface drawn on.
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(place->image, &ox, &oy);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, sprite.surface, x - ox, y - oy);
  cairo_new_path(cr);
  cairo_rectangle(cr, x - ox, y - oy, width, height);
  cairo_fill(cr);
  cairo_restore(cr);
  // Emptied only after the fill, because `sprite` refers into the map until then.
  if (bytes_ > kMaxBytes) clear();
  return true;
}

void BoxSprites::evict_unused(uint64_t frame, uint64_t frames) {
  std::erase_if(sprites_, [&](auto& kept) {
    // With `frames` 2 at frame 10, a sprite used in frame 9 stays and one used in frame 8 goes.
    if (kept.second.used + frames > frame) return false;
    bytes_ -= kept.second.bytes;
    cairo_surface_destroy(kept.second.surface);
    return true;
  });
}

}  // namespace ui
