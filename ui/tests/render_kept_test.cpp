// Views shown again (another session selected and this one again, an overlay opened and closed)
// start from the frame kept when they were left; the frames are still those painted whole.

#include <cairo.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/src/icons.h"
#include "ui/src/renderer/cairo.h"
#include "ui/src/renderer/kept_frames.h"
#include "ui/src/renderer/scene_tiles.h"
#include "ui/src/scene.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

using uitest::box;
using uitest::rect;

const Size kSize{px(240), px(200)};

// What the window shows: whose rows, how far they are scrolled, and whether a panel stands over
// most of them.
struct View {
  int session = 0;
  float top = 0;
  bool overlay = false;
};

// A side bar with the selected session marked, a title, and the session's rows in a scrolled
// clip, each a bordered box with text and an icon in a layer; maybe a panel with a shadow over
// them.
void window_scene(Scene& s, const View& v) {
  IconSet::shared().add("check", std::string_view(uitest::kCheck));
  auto text = [&](const std::string& line, float size, Rgba color, Point at) {
    uitest::text_line(s, line, size, color, at);
  };
  s.quad(box(rect(0, 0, 240, 200), rgb(0xf6f8fa)));
  s.quad(box(rect(0, 0, 60, 200), rgb(0xeaeef2)));
  for (int i = 0; i < 3; ++i)
    s.quad(box(rect(6, 30 + float(i) * 24, 48, 18), i == v.session ? rgb(0xddf4ff) : white(), 4));
  text(fmt::format("Session {}", v.session), 13, rgb(0x1f2328), {px(70), px(6)});
  const Bounds list = rect(64, 30, 170, 164);
  s.quad(box(list, white(), 6, 1, rgb(0xd0d7de)));
  s.push_scroll_clip(list, Corners<Pixels>::all(px(6)), {3, {px(0), px(-v.top)}});
  for (int i = 0; i < 12; ++i) {
    const float y = 34 + float(i) * 26 - v.top;
    if (y > 200 || y + 26 < 30) continue;
    s.quad(box(rect(70, y, 158, 22), i % 2 ? rgb(0xeef2f6) : white(), 4, 1, rgb(0xd0d7de)));
    text(fmt::format("Row {} of session {}", i, v.session), 12, rgb(0x1f2328), {px(76), px(y + 3)});
    s.push_layer(0.6f);
    s.svg("check", rect(206, y + 3, 16, 16), rgb(0x0969da));
    s.pop_layer();
  }
  s.pop_clip();
  if (v.overlay) {
    s.shadow(rect(40, 40, 180, 140), Corners<Pixels>::all(px(8)),
             {rgba(0x00000060), {px(0), px(4)}, px(10), px(0)});
    s.quad(box(rect(40, 40, 180, 140), rgb(0x24292f), 8));
    text("A panel over the rows", 12, white(), {px(52), px(52)});
  }
}

CairoImage whole(const View& v, float scale) {
  Scene scene;
  window_scene(scene, v);
  return CairoRenderer().render_image(scene, kSize, scale, white());
}

std::string describe(const View& v, float scale) {
  return fmt::format("session {} scrolled to {}{} at scale {}", v.session, v.top,
                     v.overlay ? " under a panel" : "", scale);
}

TEST(RenderKept, ViewsShownAgainAreTheirFramesPaintedWhole) {
  struct Step {
    View view;
    bool hold = false;  // the caller keeps the frame's image
  };
  // Sessions selected in turn, a panel opened and closed, a scroll (by whole and part pixels)
  // between them, so that a kept frame shows the rows at another place than the view now does.
  const Step steps[] = {{{0}},
                        {{1}},
                        {{0}, true},
                        {{1}},
                        {{0}},
                        {{0, 0, true}},
                        {{0}},
                        {{0, 13}},
                        {{2}},
                        {{0, 13}},
                        {{0, 13.5f}, true},
                        {{1, 0, true}},
                        {{0, 13.5f}},
                        {{1}},
                        {{2}},
                        {{0}},
                        {{1}},
                        {{0}}};
  for (float scale : {1.0f, 2.0f}) {
    CairoRenderer kept;
    std::vector<std::pair<View, CairoImage>> held;
    for (const Step& step : steps) {
      Scene scene;
      window_scene(scene, step.view);
      CairoImage painted = kept.render_image(scene, kSize, scale, white());
      const ImageDiff diff = compare_images(painted, whole(step.view, scale), 0);
      EXPECT_TRUE(diff.matches()) << describe(step.view, scale) << ": " << diff.differing_pixels
                                  << " pixels differ, by up to " << diff.max_delta;
      if (step.hold) held.emplace_back(step.view, std::move(painted));
    }
    // A frame the caller still holds is never painted over.
    for (const auto& [view, image] : held)
      EXPECT_TRUE(compare_images(image, whole(view, scale), 0).matches())
          << "the held frame of " << describe(view, scale);
  }
}

// A frame painted over the last one through the kept frames, the rectangles left to paint taken
// from the frame painted whole.
struct Painted {
  CairoImage image;
  std::vector<PixelRect> paint;
};
Painted start(KeptFrames& kept, const View& view, CairoImage last, SceneTiles& last_tiles,
              SceneTiles& tiles) {
  Painted out;
  // Only a change that moves no pixels starts from a kept frame.
  const Repaint plan = tiles.changed_since(last_tiles).value();
  EXPECT_TRUE(plan.moves.empty());
  out.paint = plan.paint;
  out.image = kept.start(tiles, last.surface(), last_tiles, white(), out.paint);
  const CairoImage wanted = whole(view, 1);
  if (!out.image.surface()) return out;
  cairo_surface_flush(out.image.surface());
  for (const PixelRect& r : out.paint) copy_rect(wanted.surface(), out.image.surface(), r);
  cairo_surface_mark_dirty(out.image.surface());
  return out;
}

TEST(RenderKept, AViewShownAgainStartsFromItsKeptFrame) {
  const int width = int(kSize.width.f()), height = int(kSize.height.f());
  auto tiles_of = [&](const View& v, Scene& scene) {
    window_scene(scene, v);
    return SceneTiles(scene, width, height, 1);
  };
  const View first{0}, other{1}, scrolled{0, 13.5f};
  Scene s0, s1, s2, s3;
  SceneTiles t0 = tiles_of(first, s0), t1 = tiles_of(other, s1);
  KeptFrames kept;
  // Nothing kept yet: what the last frame shows as the new one does is copied, the rest painted,
  // and the last frame kept (no one else holds its image, so it may be painted over later).
  Painted to_other = start(kept, other, whole(first, 1), t0, t1);
  ASSERT_TRUE(to_other.image.surface());
  EXPECT_FALSE(to_other.paint.empty());
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_TRUE(compare_images(to_other.image, whole(other, 1), 0).matches());
  // Back to the first session: its kept frame shows all of it, and nothing is painted.
  SceneTiles t2 = tiles_of(first, s2);
  Painted back = start(kept, first, std::exchange(to_other.image, {}), t1, t2);
  EXPECT_TRUE(back.paint.empty());
  EXPECT_TRUE(compare_images(back.image, whole(first, 1), 0).matches());
  EXPECT_EQ(kept.size(), 1u);
  // Its rows scrolled by part of a pixel (no pixels move): the frames kept are no help, and the
  // rows are painted where they now stand, not copied from where they stood.
  SceneTiles t3 = tiles_of(scrolled, s3);
  Painted moved = start(kept, scrolled, std::exchange(back.image, {}), t2, t3);
  const PixelRect rows{70, 34, 158, 160};
  EXPECT_TRUE(std::any_of(moved.paint.begin(), moved.paint.end(),
                          [&](const PixelRect& r) { return !r.intersect(rows).empty(); }));
  EXPECT_TRUE(compare_images(moved.image, whole(scrolled, 1), 0).matches());
}

TEST(RenderKept, FramesWithPicturesOrOfAnotherSizeAreNotKept) {
  const View first{0}, other{1};
  Scene a, b;
  window_scene(a, first);
  window_scene(b, other);
  b.image(1, rect(80, 60, 40, 30), {});
  SceneTiles ta(a, 240, 200, 1), tb(b, 240, 200, 1);
  KeptFrames kept;
  const CairoImage last = whole(first, 1);
  std::vector<PixelRect> paint;
  EXPECT_FALSE(kept.start(tb, last.surface(), ta, white(), paint).surface());
  Scene c;
  window_scene(c, other);
  SceneTiles wide(c, 260, 200, 1);
  EXPECT_FALSE(kept.start(wide, last.surface(), ta, white(), paint).surface());
  EXPECT_EQ(kept.size(), 0u);
}

}  // namespace
}  // namespace ui
