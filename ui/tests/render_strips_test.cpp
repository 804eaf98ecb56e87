// A frame painted in strips by several threads at once, compared byte for byte with the frame
// one thread paints; how the rectangles of a frame are cut into strips; and the threads that
// paint them, which never outlive their renderer.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ui/src/icons.h"
#include "ui/src/img.h"
#include "ui/src/renderer/cairo.h"
#include "ui/src/renderer/paint_pool.h"
#include "ui/src/renderer/paint_strips.h"
#include "ui/src/scene.h"
#include "ui/src/text_system.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

using uitest::box;
using uitest::kCheck;
using uitest::rect;

const Size kSize{px(320), px(260)};
const Bounds kList = rect(12, 34, 296, 214);

ImageId checker_picture() {
  Picture picture;
  picture.width = picture.height = 4;
  PictureFrame frame;
  for (int i = 0; i < 16; ++i) {
    const bool dark = ((i % 4) + (i / 4)) % 2 == 0;
    const uint8_t bgra[] = {uint8_t(dark ? 0x80 : 0xff), uint8_t(dark ? 0x30 : 0xd0),
                            uint8_t(dark ? 0x10 : 0x90), 0xff};
    frame.bgra.insert(frame.bgra.end(), bgra, bgra + 4);
  }
  picture.frames.push_back(frame);
  static const ImageId id = ImageStore::shared().add(picture);
  return id;
}

// One frame of the window: how far its list is scrolled and what else it shows.
struct Frame {
  float top = 0;
  int changed = -1;      // a card whose text reads differently
  bool picture = false;  // a picture in the header
  bool turned = false;   // a turned icon on each card
};

// A header with a dashed box and a gradient, over a list of cards clipped to a rounded box: each
// card a shadow, a bordered rounded box, wrapped text, an icon in a layer with opacity, a badge
// in a rounded clip and maybe a turned icon; over it all, a translucent layer across the list.
void window_scene(Scene& s, const Frame& f) {
  auto& ts = TextSystem::shared();
  IconSet::shared().add("strip-check", std::string_view(kCheck));
  s.quad(box(rect(0, 0, 320, 260), rgb(0xf6f8fa)));
  const std::string title = "Strips of a frame";
  s.text(*ts.layout(TextRequest{title, single_run(title, Font{"Segoe UI"}, px(13), rgb(0x1f2328)),
                                px(18)}),
         {px(12), px(7)});
  Quad dashed = box(rect(180, 6, 84, 22), rgba(0), 5, 1, rgb(0x8c959f));
  dashed.border_style = BorderStyle::Dashed;
  s.quad(dashed);
  Quad gradient = box(rect(270, 6, 40, 22), rgb(0), 4);
  gradient.background.gradient = LinearGradient{90, {{0, rgb(0x0969da)}, {1, rgba(0xbf398980)}}};
  s.quad(gradient);
  if (f.picture) s.image(checker_picture(), rect(150, 6, 22, 22), Corners<Pixels>::all(px(6)));
  s.quad(box(kList, white(), 8, 1, rgb(0xd0d7de)));
  s.push_scroll_clip(kList, Corners<Pixels>::all(px(8)), {3, {px(0), px(-f.top)}});
  for (int i = 0; i < 12; ++i) {
    const float y = kList.top().f() + 6 + float(i) * 58 - f.top + 0.25f;
    if (y + 58 < kList.top().f() || y > kList.bottom().f()) continue;
    s.shadow(rect(22, y, 270, 50), Corners<Pixels>::all(px(6)),
             {rgba(0x00000038), {px(0), px(2)}, px(5), px(0)});
    s.quad(box(rect(22, y, 270, 50), i % 2 ? rgb(0xeef2f6) : white(), 6, 1, rgb(0xd0d7de)));
    const std::string text = fmt::format(
        "Card {} {}: the agent read the file and wrote what changed, onto a second row.", i,
        i == f.changed ? "was edited" : "of the list");
    const auto runs = single_run(text, Font{"Segoe UI"}, px(12), rgb(0x1f2328));
    TextRequest request{text, runs, px(17)};
    request.wrap_width = px(200);
    s.text(*ts.layout(request), {px(30), px(y + 7)});
    s.push_layer(0.6f);
    s.svg("strip-check", rect(238, y + 6, 16, 16), rgb(0x0969da));
    s.pop_layer();
    s.push_clip(rect(236, y + 28, 22, 14), Corners<Pixels>::all(px(7)));
    s.quad(box(rect(230, y + 28, 40, 14), rgb(0x2da44e)));
    s.pop_clip();
    if (f.turned) s.svg("strip-check", rect(266, y + 26.5f, 14, 14), rgb(0xcf222e), 0.5f);
  }
  s.pop_clip();
  s.push_layer(0.5f);
  s.quad(box(rect(60, 70, 200, 150), rgba(0x8250df40), 24, 2, rgb(0x8250df)));
  s.pop_layer();
}

std::string describe(const Frame& f) {
  return fmt::format("scrolled to {}{}{}{}", f.top, f.changed >= 0 ? ", a card changed" : "",
                     f.picture ? ", a picture shown" : "", f.turned ? ", icons turned" : "");
}

// Each frame follows the one before it: the first is painted whole, the rest over the last.
const Frame kFrames[] = {
    {0},
    {40},
    {53},      // down by whole pixels
    {53, 2},   // a card changes in place
    {121.5f},  // by a part of a pixel: painted whole again
    {121.5f, 4},
    {300},
    {0},            // by more than the list shows, and back
    {0, -1, true},  // a picture: painted whole on one thread
    {0},
    {0, -1, false, true},  // icons turned: painted on one thread
    {40, -1, false, true},
};

TEST(RenderStrips, AFramePaintedInStripsIsTheFrameOneThreadPaints) {
  for (const float scale : {1.0f, 2.0f})
    for (const std::size_t threads : {2, 3, 5})
      for (const auto& [min_pixels, min_rows] :
           {std::pair{1LL, 1}, {CairoRenderer::kStripPixels, CairoRenderer::kStripRows}}) {
        CairoRenderer alone, strips;
        alone.set_strips({1, 0});
        strips.set_strips({threads, min_pixels, min_rows});
        for (const Frame& f : kFrames) {
          Scene scene;
          window_scene(scene, f);
          const CairoImage one = alone.render_image(scene, kSize, scale, white());
          const CairoImage many = strips.render_image(scene, kSize, scale, white());
          const ImageDiff diff = compare_images(one, many, 0);
          EXPECT_TRUE(diff.matches())
              << describe(f) << " at scale " << scale << " on " << threads << " threads, strips of "
              << min_pixels << " pixels or more: " << diff.differing_pixels
              << " pixels differ, by up to " << diff.max_delta;
        }
      }
}

// Every pixel of the rectangles is in exactly one strip, and in no strip outside them.
void expect_cover(const std::vector<PixelRect>& rects, const std::vector<PaintStrip>& strips,
                  const std::string& what) {
  int right = 0, bottom = 0;
  for (const PixelRect& r : rects)
    right = std::max(right, r.right()), bottom = std::max(bottom, r.bottom());
  std::vector<int> wanted(std::size_t(right * bottom)), painted(wanted.size());
  for (const PixelRect& r : rects)
    for (int y = r.y; y < r.bottom(); ++y)
      for (int x = r.x; x < r.right(); ++x) wanted[std::size_t(y * right + x)] = 1;
  for (const PaintStrip& strip : strips)
    for (const PixelRect& r : strip.rects) {
      EXPECT_TRUE(r.y >= strip.top && r.bottom() <= strip.bottom) << what;
      for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x) ++painted[std::size_t(y * right + x)];
    }
  EXPECT_EQ(painted, wanted) << what;
}

TEST(RenderStrips, RectanglesAreCutIntoStripsOfAboutEqualArea) {
  struct Case {
    const char* what;
    std::vector<PixelRect> rects;
    std::size_t count;
    long long min_pixels;
    int min_rows;
    std::size_t strips;  // how many strips come out
    std::vector<RowSpan> painted = {};
    std::vector<int> tops = {};  // where they start, when a cut is moved off its share
  };
  const std::vector<Case> cases = {
      {"a band across the window", {{0, 400, 960, 128}}, 4, 20000, 1, 4},
      {"a band too small to cut", {{0, 0, 30, 30}}, 4, 20000, 1, 1},
      {"a band big enough for two", {{0, 0, 200, 200}}, 4, 20000, 1, 2},
      {"a band too low for more than one", {{0, 0, 960, 120}}, 4, 20000, 96, 1},
      {"a band and a column beside it, as low",
       {{0, 600, 960, 120}, {940, 0, 20, 600}},
       4,
       20000,
       96,
       1},
      {"a band and a column beside it, tall enough for two",
       {{0, 600, 960, 200}, {940, 0, 20, 600}},
       4,
       20000,
       96,
       2},
      {"a whole frame", {{0, 0, 320, 260}}, 5, 1, 1, 5},
      {"tiles apart, one tall", {{0, 0, 32, 32}, {64, 0, 32, 256}, {0, 224, 32, 32}}, 3, 1, 1, 3},
      {"more strips than rows", {{0, 10, 500, 2}}, 5, 1, 1, 2},
      {"one thread", {{0, 0, 960, 820}}, 1, 1, 1, 1},
      {"a cut moved off two cards to the gap above them",
       {{0, 0, 100, 400}},
       2,
       1,
       1,
       2,
       {{0, 400}, {150, 210}, {190, 250}},
       {0, 150}},
      {"a cut left where nothing near is spared",
       {{0, 0, 100, 400}},
       2,
       1,
       1,
       2,
       {{0, 400}, {100, 300}},
       {0, 200}},
  };
  for (const Case& c : cases) {
    const std::vector<PaintStrip> strips =
        paint_strips(c.rects, c.count, c.min_pixels, c.min_rows, c.painted);
    EXPECT_EQ(strips.size(), c.strips) << c.what;
    expect_cover(c.rects, strips, c.what);
    if (!c.tops.empty()) {
      std::vector<int> tops;
      for (const PaintStrip& strip : strips) tops.push_back(strip.top);
      EXPECT_EQ(tops, c.tops) << c.what;
      continue;
    }
    long long total = 0, widest_row = 0;
    for (const PixelRect& r : c.rects)
      total += (long long)r.width * r.height, widest_row += r.width;
    // Cut on whole rows, each strip is within a row of its share.
    for (const PaintStrip& strip : strips) {
      long long area = 0;
      for (const PixelRect& r : strip.rects) area += (long long)r.width * r.height;
      EXPECT_LE(std::llabs(area - total / (long long)strips.size()), widest_row) << c.what;
    }
  }
}

TEST(RenderStrips, ThePoolRunsEveryTaskOnceAndReturnsWhenAllAreDone) {
  for (const std::size_t threads : {0, 1, 4}) {
    PaintPool pool(threads);
    for (const std::size_t tasks : {1, 2, 5, 17}) {
      for (int round = 0; round < 20; ++round) {
        std::vector<std::atomic<int>> runs(tasks);
        pool.run(tasks, [&](std::size_t i) {
          // A slow task, so that the caller would return before it if it did not wait.
          if (i == tasks - 1) std::this_thread::sleep_for(std::chrono::microseconds(200));
          runs[i].fetch_add(1);
        });
        for (std::size_t i = 0; i < tasks; ++i)
          EXPECT_EQ(runs[i].load(), 1) << threads << " threads, task " << i << " of " << tasks;
      }
    }
  }
}

std::size_t threads_running() {
  std::size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++n;
  }
  return n;
}

// A thread that has been joined may still be listed for a moment while the kernel lets it go.
bool back_to(std::size_t threads) {
  for (int i = 0; i < 2000 && threads_running() != threads; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return threads_running() == threads;
}

TEST(RenderStrips, NoPaintingThreadOutlivesItsRenderer) {
  Scene scene;
  window_scene(scene, {});
  // Text and icons start threads of their own the first time; those stay.
  { CairoRenderer().render_image(scene, kSize, 1, white()); }
  const std::size_t before = threads_running();
  {
    CairoRenderer renderer;
    renderer.set_strips({4, 1});
    const CairoImage image = renderer.render_image(scene, kSize, 1, white());
    EXPECT_EQ(threads_running(), before + 3) << "the strips are painted by three threads beside";
    // Destroyed right after the paint, its image still held.
  }
  EXPECT_TRUE(back_to(before));
  for (int i = 0; i < 40; ++i) {
    CairoRenderer renderer;
    renderer.set_strips({std::size_t(2 + i % 4), 1});
    for (const Frame& f : kFrames) {
      Scene frame;
      window_scene(frame, f);
      (void)renderer.render_image(frame, kSize, i % 2 ? 2.0f : 1.0f, white());
    }
  }
  EXPECT_TRUE(back_to(before)) << threads_running() << " threads run, " << before << " before";
}

}  // namespace
}  // namespace ui
