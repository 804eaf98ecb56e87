// A rounded background laid on from a sprite against the same background filled by cairo, over
// pixels of every colour and under clips: the same but for a step of rounding at its edge, and
// byte for byte the same wherever it is cut or moved by whole pixels.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "ui/src/paint.h"
#include "ui/src/renderer/cairo_box_sprites.h"
#include "ui/src/renderer/cairo_shapes.h"
#include "ui/tests/support/mottled_image.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

constexpr int kWidth = 160, kHeight = 120;

struct Case {
  const char* what;
  float x, y, width, height;
  Corners<Pixels> radii;
  Rgba color = rgb(0xeaeef2);
  float scale = 1;
  Bounds clip{{px(0), px(0)}, {px(kWidth), px(kHeight)}};  // in device pixels
  bool in_group = false;
};

// Paints `q` on `image` under the case's clip and scale, by cairo or by `sprites`.
void paint(cairo_surface_t* image, const Case& c, const Quad& q, BoxSprites* sprites,
           uint64_t frame = 1) {
  cairo_t* cr = cairo_create(image);
  cairo_rectangle(cr, c.clip.left().f(), c.clip.top().f(), c.clip.size.width.f(),
                  c.clip.size.height.f());
  cairo_clip(cr);
  if (c.in_group) cairo_push_group(cr);
  cairo_scale(cr, c.scale, c.scale);
  if (sprites != nullptr) {
    EXPECT_TRUE(sprites->paint_background(cr, q, frame)) << c.what;
  } else {
    cairo_new_path(cr);
    rounded_rect_path(cr, q.bounds, q.radii);
    cairo_set_source_rgba(cr, q.background.color.r, q.background.color.g, q.background.color.b,
                          q.background.color.a);
    cairo_fill(cr);
  }
  if (c.in_group) {
    cairo_pop_group_to_source(cr);
    cairo_identity_matrix(cr);
    cairo_paint_with_alpha(cr, 0.5);
  }
  cairo_destroy(cr);
}

// The largest difference of a channel between two images of one size.
int largest_step(cairo_surface_t* a, cairo_surface_t* b) {
  const std::vector<uint8_t> pa = uitest::pixels(a), pb = uitest::pixels(b);
  int most = 0;
  for (std::size_t i = 0; i < pa.size(); ++i) most = std::max(most, std::abs(pa[i] - pb[i]));
  return most;
}

TEST(RenderBoxSprites, ABackgroundLaidOnFromItsSpriteIsTheBackgroundCairoFills) {
  const auto all = [](float r) { return Corners<Pixels>::all(px(r)); };
  const auto under = [](Case c, Bounds clip) {
    c.clip = clip;
    return c;
  };
  auto grouped = [](Case c) {
    c.in_group = true;
    return c;
  };
  const Case cases[] = {
      {"a bubble on whole pixels", 10, 10, 120, 40, all(12)},
      {"a bubble on half pixels", 10.5f, 12.5f, 107.25f, 41, all(12)},
      {"a card at eighths", 10.375f, 9.625f, 100.125f, 60.875f, all(8)},
      {"corners of their own", 10, 11.5f, 120, 70, {px(0), px(12), px(4), px(8)}},
      {"a pill", 20, 30.5f, 60, 24, all(12)},
      {"translucent", 10.5f, 10.25f, 120, 80, all(10), rgba(0x0969da40)},
      {"dark", 10.5f, 10.25f, 120, 80, all(10), rgb(0x1f2328)},
      {"at twice the scale", 5.25f, 5.5f, 60, 40.5f, all(6), rgb(0xddf4ff), 2},
      under({"cut by a band", 10.5f, 10.5f, 120, 80, all(10)},
            {{px(0), px(60)}, {px(160), px(40)}}),
      under({"under a clip through a corner", 10.5f, 10.5f, 120, 80, all(10), rgb(0x57606a)},
            {{px(0), px(14)}, {px(17), px(40)}}),
      {"partly off the image", -20.5f, 90.25f, 120, 80, all(10)},
      grouped({"in a layer", 10.5f, 12.5f, 107.25f, 41, all(12)}),
  };
  for (const Case& c : cases) {
    const Quad q = uitest::box(uitest::rect(c.x, c.y, c.width, c.height), c.color);
    Quad shaped = q;
    shaped.radii = c.radii;
    cairo_surface_t* by_cairo = uitest::mottled(kWidth, kHeight);
    cairo_surface_t* laid = uitest::mottled(kWidth, kHeight);
    BoxSprites sprites;
    paint(by_cairo, c, shaped, nullptr);
    paint(laid, c, shaped, &sprites);
    // cairo blends its coverage in with one rounding, a sprite with two.
    EXPECT_LE(largest_step(by_cairo, laid), 1) << c.what;
    // Laid on whole and through the clip, the sprite makes the same pixels where the clip
    // shows; where it does not, the pixels are as they were.
    Case whole = c;
    whole.clip = {{px(0), px(0)}, {px(kWidth), px(kHeight)}};
    cairo_surface_t* unclipped = uitest::mottled(kWidth, kHeight);
    paint(unclipped, whole, shaped, &sprites);
    const std::vector<uint8_t> cut = uitest::pixels(laid), full = uitest::pixels(unclipped);
    cairo_surface_t* untouched = uitest::mottled(kWidth, kHeight);
    const std::vector<uint8_t> mottles = uitest::pixels(untouched);
    cairo_surface_destroy(untouched);
    const int stride = cairo_image_surface_get_stride(laid);
    int unlike = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool shown = x >= c.clip.left().f() && x < c.clip.right().f() &&
                           y >= c.clip.top().f() && y < c.clip.bottom().f();
        const std::size_t at = std::size_t(y) * stride + std::size_t(x) * 4;
        const std::vector<uint8_t>& want = shown ? full : mottles;
        unlike += !std::equal(cut.begin() + at, cut.begin() + at + 4, want.begin() + at);
      }
    EXPECT_EQ(unlike, 0) << c.what;
    cairo_surface_destroy(unclipped);
    cairo_surface_destroy(by_cairo);
    cairo_surface_destroy(laid);
  }
}

TEST(RenderBoxSprites, OneSpriteServesTheBoxWhereverItMovesByWholePixels) {
  const Case c{"a bubble", 10.5f, 12.25f, 107.25f, 41, Corners<Pixels>::all(px(12))};
  BoxSprites kept;
  auto moved = [&](float dy) {
    Quad q = uitest::box(uitest::rect(c.x + 3, c.y + dy, c.width, c.height), c.color);
    q.radii = c.radii;
    return q;
  };
  // Each place against a sprite made for it alone.
  auto same_as_fresh = [&](const Quad& q, uint64_t frame) {
    cairo_surface_t* fresh = uitest::mottled(kWidth, kHeight);
    cairo_surface_t* laid = uitest::mottled(kWidth, kHeight);
    BoxSprites made;
    paint(fresh, c, q, &made);
    paint(laid, c, q, &kept, frame);
    const int unlike = uitest::differing_pixels(fresh, laid);
    cairo_surface_destroy(fresh);
    cairo_surface_destroy(laid);
    return unlike;
  };
  for (const float dy : {0.0f, 30.0f, -7.0f, 52.0f})
    EXPECT_EQ(same_as_fresh(moved(dy), 2), 0) << "moved by " << dy;
  // Unused for long enough, the sprite goes; a box painted after is made again the same.
  kept.evict_unused(500, 120);
  EXPECT_EQ(same_as_fresh(moved(0), 501), 0);
}

TEST(RenderBoxSprites, WhatItDoesNotKeepIsLeftToCairo) {
  cairo_surface_t* s = uitest::mottled(kWidth, kHeight);
  const auto before = uitest::pixels(s);
  cairo_t* cr = cairo_create(s);
  BoxSprites sprites;
  const Quad square = uitest::box(uitest::rect(10, 10, 60, 40), rgb(0xeaeef2));
  const Quad clear = uitest::box(uitest::rect(10, 10, 60, 40), Rgba{}, 6);
  Quad gradient = uitest::box(uitest::rect(10, 10, 60, 40), rgb(0xeaeef2), 6);
  gradient.background.gradient = LinearGradient{90, {{0, rgb(0xffffff)}, {1, rgb(0x000000)}}};
  const Quad rounded = uitest::box(uitest::rect(10, 10, 60, 40), rgb(0xeaeef2), 6);
  EXPECT_FALSE(sprites.paint_background(cr, square, 1))
      << "square corners, which cairo fills as boxes";
  EXPECT_FALSE(sprites.paint_background(cr, clear, 1)) << "nothing to paint";
  EXPECT_FALSE(sprites.paint_background(cr, gradient, 1)) << "a gradient";
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  EXPECT_FALSE(sprites.paint_background(cr, rounded, 1)) << "an operator other than over";
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_rotate(cr, 0.1);
  EXPECT_FALSE(sprites.paint_background(cr, rounded, 1)) << "a turned box";
  cairo_destroy(cr);
  EXPECT_TRUE(uitest::pixels(s) == before);
  cairo_surface_destroy(s);
}

}  // namespace
}  // namespace ui
