// Rounded boxes and rings a renderer paints again from what it kept of an earlier paint, against
// the same frames painted by a renderer that has kept nothing, pixel for pixel.

#include <gtest/gtest.h>

#include <cairo.h>
#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/src/renderer/cairo.h"
#include "ui/src/scene.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

using uitest::box;
using uitest::rect;

constexpr int kWidth = 96, kHeight = 64;
const Rgba kBackground = rgb(0xffffff);

// Where the box stands in one frame and what is painted under it.
struct Place {
  float x = 10, y = 8;
  Rgba under = kBackground;
};

struct Case {
  const char* what;
  float scale = 1;
  float width = 40, height = 18, radius = 6, border = 1;
  Rgba fill = rgba(0x0969da80);
  Rgba border_color = rgb(0xd0d7de);
  BorderStyle style = BorderStyle::Solid;
  bool twin = false;     // a second box overlapping the first, painted over it
  bool layer = false;    // both drawn in a layer of opacity 0.6
  bool clipped = false;  // under a rounded clip that cuts the box's corner
  bool cut = false;      // under a clip on a fraction of a pixel, through the box
};

// Places that repeat one another by whole device pixels at scale `scale`, and others that differ
// from them by a part of a pixel or by what lies under them.
std::vector<Place> places_at(float scale) {
  const float step = 1 / scale;  // a device pixel
  return {
      {10, 8},
      {10 + 7 * step, 8 + 3 * step},  // moved by whole device pixels
      {10 + 7 * step, 8 + 3.5f * step},
      {10.25f, 8},
      {10.5f, 8},              // as wide in device pixels as the place before
      {10, 8, rgb(0xeaeef2)},  // over another colour
      {10 + 2 * step, 8 + 2 * step},
      {10.25f + 4 * step, 8 + 3 * step},
      {10, 8},
  };
}

Scene scene_of(const Case& c, const Place& p) {
  Scene s;
  s.quad(box(rect(0, 0, kWidth, kHeight), kBackground));
  s.quad(box(rect(p.x - 4, p.y - 4, c.width + 12, c.height + 8), p.under));
  if (c.clipped)
    s.push_clip(rect(p.x + 3, p.y + 2, c.width, c.height), Corners<Pixels>::all(px(5)));
  if (c.cut) s.push_clip(rect(p.x + 5.3f, 0, kWidth, kHeight), Corners<Pixels>::all(px(0)));
  if (c.layer) s.push_layer(0.6f);
  Quad q = box(rect(p.x, p.y, c.width, c.height), c.fill, c.radius, c.border, c.border_color);
  q.border_style = c.style;
  s.quad(q);
  if (c.twin) {
    q.bounds = rect(p.x + 3, p.y + 1, c.width, c.height);
    s.quad(q);
  }
  if (c.layer) s.pop_layer();
  if (c.cut) s.pop_clip();
  if (c.clipped) s.pop_clip();
  return s;
}

CairoImage paint(CairoRenderer& renderer, const Scene& s, float scale) {
  CairoImage image(int(std::ceil(kWidth * scale)), int(std::ceil(kHeight * scale)));
  cairo_t* cr = cairo_create(image.surface());
  cairo_scale(cr, scale, scale);
  renderer.render(s, cr, scale);
  cairo_destroy(cr);
  return image;
}

TEST(RenderBox, ABoxPaintedAgainFromWhatWasKeptIsTheBoxPaintedAnew) {
  const Case cases[] = {
      {"a ring and a fill"},
      {"a ring alone", 1, 40, 18, 6, 1, rgba(0)},
      {"a fill alone", 1, 40, 18, 6, 0},
      {"an opaque fill and a wide ring", 1, 40, 18, 8, 1.5f, rgb(0xeae8de), rgb(0x1f2328)},
      {"a round badge", 1, 13, 13, 6.5f, 0, rgb(0x888888)},
      {"a translucent ring", 1, 40, 18, 10, 1, rgba(0), rgba(0xcf222e80)},
      {"a dashed ring", 1, 40, 18, 6.5f, 1, rgba(0), rgb(0xd0d7de), BorderStyle::Dashed},
      {"at scale 2", 2},
      {"at scale 1.5", 1.5f},
      {"a small ring at scale 2", 2, 8, 8, 2, 1, rgba(0)},
      {"overlapping twins", 1, 8, 8, 2, 1, rgba(0), rgb(0x57606a), BorderStyle::Solid, true},
      {"twins in a layer", 1, 8, 8, 2, 1, rgba(0), rgb(0x57606a), BorderStyle::Solid, true, true},
      {"in a layer at scale 2", 2, 40, 18, 6, 1, rgba(0x0969da80), rgb(0xd0d7de),
       BorderStyle::Solid, false, true},
      {"under a rounded clip", 1, 40, 18, 6, 1, rgba(0x0969da80), rgb(0xd0d7de), BorderStyle::Solid,
       false, false, true},
      {"cut by a clip", 1, 40, 18, 6, 1, rgba(0x0969da80), rgb(0xd0d7de), BorderStyle::Solid, false,
       false, false, true},
  };
  for (const Case& c : cases) {
    const std::vector<Place> places = places_at(c.scale);
    CairoRenderer kept;
    for (std::size_t i = 0; i < places.size(); ++i) {
      const Scene s = scene_of(c, places[i]);
      CairoRenderer fresh;
      const ImageDiff diff = compare_images(paint(kept, s, c.scale), paint(fresh, s, c.scale), 0);
      EXPECT_TRUE(diff.matches()) << c.what << ", frame " << i << " at (" << places[i].x << ", "
                                  << places[i].y << "): " << diff.differing_pixels
                                  << " pixels differ, by up to " << diff.max_delta;
    }
  }
}

// A box whose colours change while it stands still is painted in its new colours.
TEST(RenderBox, ABoxThatChangesColourIsPaintedInItsNewColour) {
  const Rgba fills[] = {rgb(0x0969da), rgba(0x0969da80), rgb(0x0969db), rgb(0x0969da)};
  CairoRenderer kept;
  for (const Rgba fill : fills) {
    Case c{"a box"};
    c.fill = fill;
    const Scene s = scene_of(c, Place{});
    CairoRenderer fresh;
    const ImageDiff diff = compare_images(paint(kept, s, 1), paint(fresh, s, 1), 0);
    EXPECT_TRUE(diff.matches()) << fmt::format("fill {:.3f} {:.3f} {:.3f} {:.3f}", fill.r, fill.g,
                                               fill.b, fill.a)
                                << ": " << diff.differing_pixels << " pixels differ";
  }
}

// A box painted first in a layer is painted on a surface cairo knows to be clear, which it
// draws on by another road than a surface that only shows transparent pixels there: a box kept
// from one of them is not copied onto the other.
TEST(RenderBox, ABoxFirstInALayerIsPaintedAsInALayerDrawnOnBefore) {
  for (const float scale : {1.0f, 2.0f}) {
    auto scene = [](bool drawn_on) {
      Scene s;
      s.quad(box(rect(0, 0, kWidth, kHeight), kBackground));
      s.push_layer(0.8f);
      if (drawn_on) s.quad(box(rect(60, 40, 20, 10), rgb(0x2da44e)));
      s.quad(box(rect(10.25f, 8.5f, 40, 18), rgb(0x0969da), 6, 1, rgb(0x1f2328)));
      s.pop_layer();
      return s;
    };
    CairoRenderer kept;
    for (const bool drawn_on : {true, false, true, false}) {
      const Scene s = scene(drawn_on);
      CairoRenderer fresh;
      const ImageDiff diff = compare_images(paint(kept, s, scale), paint(fresh, s, scale), 0);
      EXPECT_TRUE(diff.matches()) << "at scale " << scale
                                  << (drawn_on ? ", the layer drawn on before" : ", first in it")
                                  << ": " << diff.differing_pixels << " pixels differ, by up to "
                                  << diff.max_delta;
    }
  }
}

}  // namespace
}  // namespace ui
