// A box's border painted straight into an image's pixels against the same border filled by
// cairo, byte for byte, over pixels of every colour and under a clip of whole pixels.

#include <gtest/gtest.h>

#include <cairo.h>

#include "ui/src/paint.h"
#include "ui/src/renderer/cairo_shapes.h"
#include "ui/src/renderer/ring_paint.h"
#include "ui/tests/support/mottled_image.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

// The image's size in device pixels, which is also the default clip of a case. A ring may run past
// it: the case partly off the image spans x from -20.5 and y to 170.25, so both ways of painting
// must cut it at the edges.
constexpr int kWidth = 160, kHeight = 120;

cairo_surface_t* mottled() { return uitest::mottled(kWidth, kHeight); }

// The ring as cairo fills it.
void cairo_ring(cairo_t* cr, const Quad& q) {
  // Under the even-odd rule an area enclosed twice is left unfilled, so the box's inside stays
  // clear of the border colour. The path is cleared first so that nothing left on the context
  // joins the ring.
  cairo_set_source_rgba(cr, q.border_color.r, q.border_color.g, q.border_color.b, q.border_color.a);
  cairo_new_path(cr);
  ring_path(cr, q.bounds, q.radii, q.border_widths);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
}

// The box, radii and border are in user units and are multiplied by scale, while the clip is not.
// The fields are filled by position, so the ones with defaults have to stay last and in this
// order.
struct Case {
  const char* what;
  float x, y, width, height;
  Corners<Pixels> radii;
  float border = 1;
  float scale = 1;
  Rgba color = rgb(0xd0d7de);
  Bounds clip{{px(0), px(0)}, {px(kWidth), px(kHeight)}};  // in device pixels
};

using uitest::differing_pixels;
using uitest::pixels;

// Each case is painted twice on equal mottled images, once through cairo's path fill and once
// through RingPaint, and not one pixel may differ.
TEST(RenderRing, ABorderPaintedStraightIntoThePixelsIsTheBorderCairoFills) {
  const auto all = [](float r) { return Corners<Pixels>::all(px(r)); };
  // Sets the clip on a copy, since the clip is the last field and a case would otherwise have to
  // spell out every default before it.
  const auto under = [](Case c, Bounds clip) {
    c.clip = clip;
    return c;
  };
  // The fractions put the edges at different places within a pixel. At twice the scale, x 5.25
  // lands on device pixel 10.5, and a border of 0.5 becomes one device pixel wide.
  const Case cases[] = {
      {"a card on whole pixels", 10, 10, 120, 80, all(10)},
      {"a card on half pixels", 10.5f, 12.5f, 120, 80.5f, all(10)},
      {"a card a quarter in", 10.25f, 9.75f, 119.5f, 70.25f, all(6)},
      {"a card at eighths", 10.375f, 9.625f, 100.125f, 60.875f, all(8)},
      {"a thick border", 8, 8.5f, 110, 60, all(12), 3},
      {"a border thicker than the corner", 8.5f, 8, 110, 60, all(2), 4},
      {"a border of a pixel and a half", 9.25f, 10.5f, 96, 50, all(6.5f), 1.5f},
      {"corners of their own", 10, 11.5f, 120, 70, {px(0), px(12), px(4), px(8)}},
      {"a badge", 20, 30.5f, 40, 26, all(8)},
      {"at twice the scale", 5.25f, 5.5f, 60, 40.5f, all(6), 1, 2},
      {"at twice the scale, half a pixel wide", 5, 5.25f, 60, 40, all(4), 0.5f, 2},
      {"dark", 10.5f, 10.25f, 120, 80, all(10), 1, 1, rgb(0x1f2328)},
      under({"under a clip", 10.5f, 10.5f, 120, 80, all(10)}, {{px(30), px(20)}, {px(70), px(50)}}),
      under({"under a clip through a corner", 10.5f, 10.5f, 120, 80, all(10), 2, 1, rgb(0x57606a)},
            {{px(0), px(14)}, {px(17), px(40)}}),
      {"partly off the image", -20.5f, 90.25f, 120, 80, all(10)},
  };
  for (const Case& c : cases) {
    // The helper takes a single radius, so it gets 0 here and the case's four radii are set
    // afterwards.
    Quad q = uitest::box(uitest::rect(c.x, c.y, c.width, c.height), Rgba{}, 0, c.border, c.color);
    q.radii = c.radii;
    cairo_surface_t* by_cairo = mottled();
    cairo_surface_t* straight = mottled();
    const Bounds clip = c.clip;
    {
      cairo_t* cr = cairo_create(by_cairo);
      // The clip is set before the scale, because its numbers are device pixels. After cairo_scale
      // the same rectangle would be taken as user units and doubled at scale 2.
      cairo_rectangle(cr, clip.left().f(), clip.top().f(), clip.size.width.f(),
                      clip.size.height.f());
      cairo_clip(cr);
      cairo_scale(cr, c.scale, c.scale);
      cairo_ring(cr, q);
      cairo_destroy(cr);
    }
    // A new RingPaint for each case, so that no case can depend on what an earlier one left in it.
    RingPaint rings;
    bool painted = false;
    {
      cairo_t* cr = cairo_create(straight);
      cairo_scale(cr, c.scale, c.scale);
      // The context carries the scale but no cairo clip, so the clip reaches the painter only
      // through this argument, in user units. At scale 2 the full 160 by 120 becomes 80 by 60.
      const Bounds visible{{px(clip.left().f() / c.scale), px(clip.top().f() / c.scale)},
                           {px(clip.size.width.f() / c.scale), px(clip.size.height.f() / c.scale)}};
      painted = rings.paint(cr, q, visible);
      cairo_destroy(cr);
    }
    // Tells a refusal to paint from a wrong painting: both would show as differing pixels below.
    EXPECT_TRUE(painted) << c.what;
    EXPECT_EQ(differing_pixels(by_cairo, straight), 0) << c.what;
    cairo_surface_destroy(by_cairo);
    cairo_surface_destroy(straight);
  }
}

// For each kind of box or clip that is not handled, paint must return false and leave the image as
// it was, so that a caller can still fill the border through cairo.
TEST(RenderRing, WhatItCannotPaintIsLeftToCairo) {
  cairo_surface_t* s = mottled();
  cairo_t* cr = cairo_create(s);
  const Bounds visible{{px(0), px(0)}, {px(kWidth), px(kHeight)}};
  const auto before = pixels(s);
  RingPaint rings;
  Quad dashed = uitest::box(uitest::rect(10, 10, 60, 40), Rgba{}, 6, 1, rgb(0xd0d7de));
  dashed.border_style = BorderStyle::Dashed;
  Quad uneven = uitest::box(uitest::rect(10, 10, 60, 40), Rgba{}, 6, 1, rgb(0xd0d7de));
  uneven.border_widths.left = px(2);
  // Two corners of 12 use up the whole height of 24, so no straight side is left between them.
  Quad pill = uitest::box(uitest::rect(10, 10.5f, 60, 24), Rgba{}, 12, 1, rgb(0xd0d7de));
  Quad square = uitest::box(uitest::rect(10, 10.5f, 60, 40), Rgba{}, 0, 1, rgb(0xd0d7de));
  Quad translucent = uitest::box(uitest::rect(10, 10.5f, 60, 40), Rgba{}, 6, 1, rgba(0x0969da80));
  const Bounds half_pixel{{px(0.5f), px(0)}, {px(100), px(100)}};
  EXPECT_FALSE(rings.paint(cr, dashed, visible));
  EXPECT_FALSE(rings.paint(cr, uneven, visible));
  EXPECT_FALSE(rings.paint(cr, pill, visible)) << "corners that meet";
  EXPECT_FALSE(rings.paint(cr, square, visible))
      << "straight sides alone, which cairo paints as boxes";
  EXPECT_FALSE(rings.paint(cr, translucent, visible)) << "a translucent colour";
  // Here 150 less two corners of 60 still leaves 30 of straight side, so the corners don't meet
  // and it is their size that counts.
  const Quad circle = uitest::box(uitest::rect(0, 0, 150, 150), Rgba{}, 60, 1, rgb(0xd0d7de));
  EXPECT_FALSE(rings.paint(cr, circle, visible)) << "a corner too large to keep";
  EXPECT_FALSE(rings.paint(
      cr, uitest::box(uitest::rect(10, 10, 60, 40), Rgba{}, 6, 1, rgb(0xd0d7de)), half_pixel))
      << "a clip on part of a pixel";
  // The rotation stays on the context, so this check has to come after those that need an upright
  // box.
  cairo_rotate(cr, 0.1);
  EXPECT_FALSE(rings.paint(
      cr, uitest::box(uitest::rect(10, 10, 60, 40), Rgba{}, 6, 1, rgb(0xd0d7de)), visible))
      << "a turned box";
  cairo_destroy(cr);
  // One comparison covers all the refusals above: a single pixel written by any of them would show
  // here.
  EXPECT_TRUE(pixels(s) == before);
  cairo_surface_destroy(s);
}

}  // namespace
}  // namespace ui
