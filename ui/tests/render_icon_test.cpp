// Icons the renderer draws from what it keeps, against the same icons resampled by cairo from
// their raster each time, pixel for pixel.

#include <gtest/gtest.h>

#include <cairo.h>
#include <fmt/format.h>

#include <cmath>
#include <string>

#include "ui/src/icons.h"
#include "ui/src/renderer/cairo.h"
#include "ui/src/renderer/cairo_shapes.h"
#include "ui/src/scene.h"
#include "ui/src/svg.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

using uitest::box;
using uitest::kCheck;
using uitest::rect;

// An icon that fills its raster to the edges.
constexpr const char* kBlock =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<rect width="24" height="24" rx="3" fill="currentColor"/></svg>)";

constexpr int kWidth = 64, kHeight = 48;
const Rgba kBackground = rgb(0xf6f8fa);

// Where an icon stands and what it is drawn inside.
struct Place {
  const char* icon = "check";
  float x = 0, y = 0;
  float size = 16;
  float scale = 1;
  float opacity = 1;     // below 1: drawn in a layer
  bool clipped = false;  // under a rounded clip that cuts its corner
};

std::string describe(const Place& p) {
  return fmt::format("{} at ({}, {}), {} wide, scale {}{}{}", p.icon, p.x, p.y, p.size, p.scale,
                     p.opacity < 1 ? ", in a layer" : "", p.clipped ? ", clipped" : "");
}

// The boxes under the icon.
void under(Scene& s) {
  s.quad(box(rect(0, 0, kWidth, kHeight), kBackground));
  s.quad(box(rect(4, 4, 40, 30), rgb(0xddf4ff), 4));
}

const Corners<Pixels> kClipRadii = Corners<Pixels>::all(px(5));
Bounds clip_of(const Place& p) { return rect(p.x + 3, p.y + 2, p.size, p.size); }

// The scene painted whole, as the renderer paints it.
CairoImage painted(const Place& p, Rgba color) {
  Scene s;
  under(s);
  if (p.clipped) s.push_clip(clip_of(p), kClipRadii);
  if (p.opacity < 1) s.push_layer(p.opacity);
  s.svg(p.icon, rect(p.x, p.y, p.size, p.size), color);
  if (p.opacity < 1) s.pop_layer();
  if (p.clipped) s.pop_clip();
  CairoRenderer renderer;
  return renderer.render_image(s, {px(kWidth), px(kHeight)}, p.scale, kBackground);
}

// The same scene, the icon drawn as a mask of its raster resampled where it stands, in a group
// over the whole target for a layer.
CairoImage resampled(const Place& p, Rgba color) {
  Scene s;
  under(s);
  const int width = int(std::ceil(kWidth * p.scale)), height = int(std::ceil(kHeight * p.scale));
  CairoImage image(width, height);
  CairoRenderer renderer;
  cairo_t* cr = cairo_create(image.surface());
  cairo_scale(cr, p.scale, p.scale);
  renderer.render(s, cr, p.scale);
  cairo_save(cr);
  if (p.clipped) {
    cairo_new_path(cr);
    rounded_rect_path(cr, clip_of(p), kClipRadii);
    cairo_clip(cr);
  }
  if (p.opacity < 1) cairo_push_group(cr);
  const int w = int(std::ceil(p.size * p.scale));
  cairo_surface_t* raster = IconSet::shared().get(p.icon)->rasterize(w, w);
  cairo_surface_set_device_scale(raster, w / p.size, w / p.size);
  cairo_save(cr);
  cairo_translate(cr, p.x + p.size / 2, p.y + p.size / 2);
  cairo_translate(cr, -p.size / 2, -p.size / 2);
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  cairo_mask_surface(cr, raster, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(raster);
  if (p.opacity < 1) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, p.opacity);
  }
  cairo_restore(cr);
  cairo_destroy(cr);
  return image;
}

TEST(RenderIcon, AnIconDrawnFromWhatIsKeptIsTheIconResampledWhereItStands) {
  IconSet::shared().add("check", std::string_view(kCheck));
  IconSet::shared().add("block", std::string_view(kBlock));
  const Place places[] = {
      {"check", 10, 8},
      {"check", 10.5f, 8},
      {"check", 10, 8.25f},
      {"check", 10.75f, 8.5f},
      {"check", 10.125f, 8.0625f},
      {"check", 10.298828125f, 8.759765625f},
      {"check", 10.3f, 8.7f},  // a fraction of no whole number of pixman's coordinate steps
      {"check", 10.5f, 8.5f, 16, 2},
      {"check", 10.25f, 8.75f, 16, 2},
      {"check", 10.25f, 8.5f, 16, 1.5f},
      {"check", 10.5f, 8.25f, 15.5f},  // a raster a little larger than the icon
      {"check", 10.5f, 8.5f, 20, 1, 0.6f},
      {"check", 10.25f, 8.5f, 16, 1, 1, true},
      {"check", 11.5f, 7.75f, 16, 2, 0.6f, true},
      {"block", 10, 8},
      {"block", 10.5f, 8.25f},
      {"block", 10.75f, 8.5f, 16, 2},
      {"block", 10.25f, 8.5f, 16, 1, 0.6f, true},
  };
  const Rgba colors[] = {rgb(0x0969da), rgba(0xcf222e80)};
  for (const Place& p : places)
    for (const Rgba color : colors) {
      const ImageDiff diff = compare_images(painted(p, color), resampled(p, color), 0);
      EXPECT_TRUE(diff.matches()) << describe(p) << ": " << diff.differing_pixels
                                  << " pixels differ, by up to " << diff.max_delta;
    }
}

// A frame drawn after others have kept the icon at its places draws it as the first did.
TEST(RenderIcon, AnIconKeptFromEarlierFramesDrawsAsWhenItWasFirstDrawn) {
  IconSet::shared().add("check", std::string_view(kCheck));
  auto scene = [](float y, Rgba color) {
    Scene s;
    s.quad(box(rect(0, 0, kWidth, kHeight), kBackground));
    s.svg("check", rect(10.5f, y, 16, 16), color);
    s.svg("check", rect(30.25f, y + 10, 16, 16), color);
    return s;
  };
  CairoRenderer kept;
  for (int frame = 0; frame < 6; ++frame) {
    const float y = 4 + float(frame % 3) * 0.5f;
    const Rgba color = frame % 2 ? rgb(0x0969da) : rgb(0x1a7f37);
    const CairoImage again =
        kept.render_image(scene(y, color), {px(kWidth), px(kHeight)}, 1, kBackground);
    CairoRenderer fresh;
    const CairoImage first =
        fresh.render_image(scene(y, color), {px(kWidth), px(kHeight)}, 1, kBackground);
    const ImageDiff diff = compare_images(again, first, 0);
    EXPECT_TRUE(diff.matches()) << "frame " << frame << ": " << diff.differing_pixels
                                << " pixels differ";
  }
}

}  // namespace
}  // namespace ui
