#include "ui/src/renderer/cairo_surfaces.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "ui/src/icons.h"
#include "ui/src/img.h"
#include "ui/src/renderer/cache_key.h"
#include "ui/src/renderer/cairo_shapes.h"
#include "ui/src/scene.h"

namespace ui {

namespace {

void set_color(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void destroy_all(std::unordered_map<std::string, CachedSurface>& cache) {
  for (auto& [key, entry] : cache) cairo_surface_destroy(entry.surface);
  cache.clear();
}

// Drops what the last `frames` frames did not use.
void evict_unused(std::unordered_map<std::string, CachedSurface>& cache, uint64_t frame,
                  uint64_t frames = 2) {
  std::erase_if(cache, [&](auto& e) {
    if (e.second.used + frames > frame) return false;
    cairo_surface_destroy(e.second.surface);
    return true;
  });
}

// What keeps an opaque picture's pixels alive for as long as a surface reads them in place.
const cairo_user_data_key_t kPicturePixels{};

bool pixels_complete(const Picture& picture) {
  return !picture.frames.empty() &&
         picture.frames[0].bgra.size() >= size_t(picture.width) * picture.height * 4;
}

// Straight BGRA into the surface's premultiplied form; the product over 255 is rounded as
// integer division would, without dividing.
void premultiply_into(cairo_surface_t* s, const Picture& picture) {
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint8_t* src = picture.frames[0].bgra.data();
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint8_t* p = src + size_t(y) * picture.width * 4;
    uint8_t* out = data + size_t(y) * stride;
    for (uint32_t x = 0; x < picture.width; ++x, p += 4, out += 4) {
      const unsigned a = p[3];
      if (a == 255) {
        std::memcpy(out, p, 4);
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        const unsigned t = p[c] * a + 128;
        out[c] = uint8_t((t + (t >> 8)) >> 8);
      }
      out[3] = uint8_t(a);
    }
  }
  cairo_surface_mark_dirty(s);
}

// The picture as cairo draws it. An opaque one is its own pixels, read in place (cairo's rows
// of 32-bit pixels are packed as the picture's are, and an opaque pixel is the same
// premultiplied or not); any other is copied, premultiplied.
cairo_surface_t* surface_for(std::shared_ptr<const Picture> picture) {
  if (picture->opaque && pixels_complete(*picture) &&
      cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, int(picture->width)) ==
          int(picture->width * 4)) {
    auto* data = const_cast<unsigned char*>(picture->frames[0].bgra.data());
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, int(picture->width),
                                            int(picture->height), int(picture->width * 4));
    auto keep = std::make_unique<std::shared_ptr<const Picture>>(std::move(picture));
    if (cairo_surface_set_user_data(s, &kPicturePixels, keep.get(), [](void* kept) {
          std::unique_ptr<std::shared_ptr<const Picture>>(
              static_cast<std::shared_ptr<const Picture>*>(kept));
        }) == CAIRO_STATUS_SUCCESS)
      (void)keep.release();
    return s;
  }
  cairo_surface_t* s =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(picture->width), int(picture->height));
  if (pixels_complete(*picture)) premultiply_into(s, *picture);
  return s;
}

// A surface of our own pixels that the next picture of the same size can be drawn into.
bool reusable_for(cairo_surface_t* s, const Picture& next) {
  return !next.opaque && pixels_complete(next) &&
         cairo_surface_get_user_data(s, &kPicturePixels) == nullptr &&
         cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32 &&
         cairo_image_surface_get_width(s) == int(next.width) &&
         cairo_image_surface_get_height(s) == int(next.height);
}

// The shape of a box of `size`, blurred, on an A8 surface grown by `pad` on each side.
cairo_surface_t* shadow_mask(Size size, const Corners<Pixels>& radii, Pixels pad, Pixels blur,
                             float scale) {
  int w = int(std::ceil((size.width + pad * 2).f() * scale));
  int h = int(std::ceil((size.height + pad * 2).f() * scale));
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* mc = cairo_create(mask);
  cairo_scale(mc, scale, scale);
  cairo_set_source_rgba(mc, 0, 0, 0, 1);
  rounded_rect_path(mc, Bounds{{pad, pad}, size}, radii);
  cairo_fill(mc);
  cairo_destroy(mc);
  cairo_surface_flush(mask);
  blur_alpha(cairo_image_surface_get_data(mask), w, h, cairo_image_surface_get_stride(mask),
             blur.f() / 2 * scale);
  cairo_surface_mark_dirty(mask);
  cairo_surface_set_device_scale(mask, scale, scale);
  return mask;
}

// The icon's raster resampled at a fraction (fx, fy) of a device pixel, as an A8 mask.
cairo_surface_t* placed_mask(cairo_surface_t* raster, int w, int h, double scale, double fx,
                             double fy) {
  // A sample between pixels reaches one more pixel on the far side.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w + (fx != 0), h + (fy != 0));
  cairo_t* mc = cairo_create(mask);
  cairo_translate(mc, fx, fy);
  cairo_scale(mc, scale, scale);
  cairo_set_source_surface(mc, raster, 0, 0);
  cairo_set_operator(mc, CAIRO_OPERATOR_SOURCE);
  cairo_paint(mc);
  cairo_destroy(mc);
  cairo_surface_flush(mask);
  return mask;
}

}  // namespace

CairoSurfaces::CairoSurfaces(ImageStore* images, IconSet* icons) : images_(images), icons_(icons) {}

CairoSurfaces::~CairoSurfaces() {
  destroy_all(shadows_);
  destroy_all(svgs_);
  destroy_all(pictures_);
  destroy_all(placed_icons_);
}

void CairoSurfaces::evict_unused(uint64_t frame) {
  constexpr uint64_t kIconFrames = 120;
  ::ui::evict_unused(shadows_, frame);
  ::ui::evict_unused(svgs_, frame, kIconFrames);
  ::ui::evict_unused(pictures_, frame);
  ::ui::evict_unused(placed_icons_, frame, kIconFrames);
}

void CairoSurfaces::paint(cairo_t* cr, float scale, const scene::Shadow& s, uint64_t frame) {
  const BoxShadow& sh = s.shadow;
  Bounds box = s.bounds.offset(sh.offset).dilate(sh.spread);
  if (box.empty()) return;
  Corners<Pixels> radii = s.radii;
  for (Pixels* r : {&radii.top_left, &radii.top_right, &radii.bottom_right, &radii.bottom_left}) {
    if (*r > px(0)) *r = max(*r + sh.spread, px(0));
  }
  if (sh.blur <= px(0)) {
    set_color(cr, sh.color);
    cairo_new_path(cr);
    rounded_rect_path(cr, box, radii);
    cairo_fill(cr);
    return;
  }
  // The mask is cached by shape alone: moving a box never re-blurs its shadow.
  Pixels pad = (sh.blur * 1.5f).ceil() + px(1);
  Corners<Pixels> fitted = fit_radii(box, radii);
  std::string key =
      key_of(box.size.width.f(), box.size.height.f(), fitted.top_left.f(), fitted.top_right.f(),
             fitted.bottom_right.f(), fitted.bottom_left.f(), sh.blur.f(), scale);
  CachedSurface& entry = shadows_[key];
  if (entry.surface == nullptr) entry.surface = shadow_mask(box.size, fitted, pad, sh.blur, scale);
  entry.used = frame;
  set_color(cr, sh.color);
  cairo_mask_surface(cr, entry.surface, (box.left() - pad).f(), (box.top() - pad).f());
}

void CairoSurfaces::paint(cairo_t* cr, float, const scene::Image& s, uint64_t frame) {
  const Picture* picture = images_ ? images_->get(s.id) : nullptr;
  if (picture == nullptr || picture->width == 0 || picture->height == 0) return;
  std::string key = key_of(s.id);
  CachedSurface& entry = pictures_[key];
  // A picture id whose picture changes (a page's frames) keeps its surface while the size does.
  if (entry.surface != nullptr && entry.identity != picture) {
    if (reusable_for(entry.surface, *picture)) {
      premultiply_into(entry.surface, *picture);
      entry.identity = picture;
      entry.source = images_->share(s.id);
    } else {
      cairo_surface_destroy(entry.surface);
      entry.surface = nullptr;
    }
  }
  if (entry.surface == nullptr) {
    entry.source = images_->share(s.id);
    entry.surface = surface_for(std::static_pointer_cast<const Picture>(entry.source));
    entry.identity = picture;
  }
  entry.used = frame;
  cairo_save(cr);
  cairo_new_path(cr);
  rounded_rect_path(cr, s.bounds, s.radii);
  cairo_clip(cr);
  cairo_translate(cr, s.bounds.left().f(), s.bounds.top().f());
  cairo_scale(cr, s.bounds.size.width.f() / double(picture->width),
              s.bounds.size.height.f() / double(picture->height));
  cairo_set_source_surface(cr, entry.surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void CairoSurfaces::paint(cairo_t* cr, float scale, const scene::Svg& s, uint64_t frame) {
  if (icons_ == nullptr) return;
  const std::shared_ptr<SvgDocument> doc = icons_->get(s.source);
  if (doc == nullptr) return;
  const int w = int(std::ceil(s.bounds.size.width.f() * scale));
  const int h = int(std::ceil(s.bounds.size.height.f() * scale));
  std::string key = key_of(static_cast<const void*>(doc.get()), w, h);
  CachedSurface& entry = svgs_[key];
  if (entry.surface == nullptr) {
    entry.surface = doc->rasterize(w, h);
    if (entry.surface == nullptr) return;
    cairo_surface_set_device_scale(entry.surface, w / s.bounds.size.width.f(),
                                   h / s.bounds.size.height.f());
  }
  entry.used = frame;
  cairo_surface_t* raster = entry.surface;
  cairo_save(cr);
  Point c = s.bounds.center();
  cairo_translate(cr, c.x.f(), c.y.f());
  if (s.rotation != 0) cairo_rotate(cr, s.rotation);
  cairo_translate(cr, -s.bounds.size.width.f() / 2, -s.bounds.size.height.f() / 2);
  set_color(cr, s.color);
  if (!paint_placed_icon(cr, raster, doc.get(), w, h, frame)) cairo_mask_surface(cr, raster, 0, 0);
  cairo_restore(cr);
}

// Draws the icon whose raster `cr` would place with its top-left at the user origin from a mask
// kept for the place's fraction of a device pixel, resampled there once: the same pixels as
// resampling the raster each time, at a fraction of the cost. Only where the sampling is known
// to be the same: the raster's pixels are the device's, unrotated, at a power-of-two scale,
// and the place's fraction is a whole number of pixman's coordinate steps, so that every step
// of cairo's and pixman's sums is exact.
bool CairoSurfaces::paint_placed_icon(cairo_t* cr, cairo_surface_t* raster, const void* doc, int w,
                                      int h, uint64_t frame) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double sx = 0, sy = 0;
  cairo_surface_get_device_scale(raster, &sx, &sy);
  int exponent = 0;
  if (m.xy != 0 || m.yx != 0 || m.xx != sx || m.yy != sy || sx != sy ||
      std::frexp(sx, &exponent) != 0.5)
    return false;
  const double ix = std::floor(m.x0), iy = std::floor(m.y0);
  const double fx = m.x0 - ix, fy = m.y0 - iy;
  constexpr double kFixedOne = 65536;  // the steps of pixman's coordinates
  if (std::fabs(ix) > 1e6 || std::fabs(iy) > 1e6 || fx * kFixedOne != std::floor(fx * kFixedOne) ||
      fy * kFixedOne != std::floor(fy * kFixedOne))
    return false;
  std::string key = key_of(doc, w, h, sx, fx, fy);
  CachedSurface& entry = placed_icons_[key];
  if (entry.surface == nullptr) entry.surface = placed_mask(raster, w, h, sx, fx, fy);
  entry.used = frame;
  cairo_identity_matrix(cr);
  cairo_mask_surface(cr, entry.surface, ix, iy);
  cairo_set_matrix(cr, &m);
  return true;
}

}  // namespace ui
