// A scrolled list's frames painted over the last one, its pixels moved by the scroll where they
// can be, compared pixel for pixel with the same frames painted whole.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <tuple>

#include "ui/src/icons.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/renderer/cairo.h"
#include "ui/src/renderer/scene_tiles.h"
#include "ui/src/scene.h"
#include "ui/src/ui.h"
#include "ui/tests/support/fixture.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

using uitest::box;
using uitest::rect;

const Size kSize{px(240), px(200)};
const Bounds kList = rect(10, 30, 216, 160);
constexpr float kRow = 28;
constexpr int kRows = 60;

// One frame of the window: where the list stands and what else is shown.
struct Frame {
  float top = 0;            // how far the list is scrolled
  int changed = -1;         // a row whose text reads differently
  bool tooltip = false;     // a tooltip with a shadow over the list
  float jump = 0;           // how far the offset the list reports is off, as when it measures rows
  float inset = 0;          // how far the list's left edge stands in from its place
  int recolored = -1;       // a row whose box is filled another colour, its text the same
  int removed = -1;         // a row left out, the rows after it standing a row higher
  int swapped = -1;         // a row that changed places with the one after it
  int twice = -1;           // a row whose text is drawn a second time, a pixel lower
  int badge_moved = -1;     // a row whose badge stands a pixel further right
  bool same_text = false;   // every row says the same, so all share one shaped text
  bool all_rows = false;    // every row is laid out, as a list lays out a tall row whole
  float spacing = kRow;     // how far apart the rows stand: wide apart, tiles between show none
  int text_recolored = -1;  // a row whose text is another colour, its box the same
  int text_nudged = -1;     // a row whose text stands a pixel lower than the rest of the row
  int badge_clipped = -1;   // a row whose badge's clip is narrower, the badge the same
  int wide = -1;            // a row whose box reaches into the margin the other rows leave
  bool veil = false;        // a translucent layer stands over the rows as they move under it
};

// A title bar, a side panel, a panel under a list of bordered rows with shadows, text, an icon in a
// layer and a clipped badge, a sticky header and a scrollbar thumb over the list, and maybe a
// translucent layer and a tooltip.
void list_scene(Scene& s, const Frame& f) {
  IconSet::shared().add("check", std::string_view(uitest::kCheck));
  auto text = [&](const std::string& line, float size, Rgba color, Point at) {
    uitest::text_line(s, line, size, color, at);
  };
  s.quad(box(rect(0, 0, 240, 200), rgb(0xf6f8fa)));
  text("Transcript", 13, rgb(0x1f2328), {px(12), px(6)});
  const Bounds list = rect(kList.left().f() + f.inset, kList.top().f(),
                           kList.size.width.f() - f.inset, kList.size.height.f());
  // A side panel whose border ends where the list's place starts.
  Quad side = box(rect(0, 30, kList.left().f(), 170), rgb(0xeaeef2), 0, 0, rgb(0xd0d7de));
  side.border_widths.right = px(1);
  s.quad(side);
  s.quad(box(list, rgb(0xffffff), 6, 1, rgb(0xd0d7de)));
  s.push_scroll_clip(list, Corners<Pixels>::all(px(6)), {7, {px(0), px(-f.top - f.jump)}});
  for (int i = 0; i < kRows; ++i) {
    if (i == f.removed) continue;
    // Where the row stands, among rows that may have swapped places or closed up.
    const int slot = i == f.swapped ? i + 1 : i == f.swapped + 1 && f.swapped >= 0 ? i - 1 : i;
    const float y = kList.top().f() +
                    float(f.removed >= 0 && slot > f.removed ? slot - 1 : slot) * f.spacing - f.top;
    // The list builds its visible rows and one more on each side.
    if (!f.all_rows &&
        (y + f.spacing < kList.top().f() - f.spacing || y > kList.bottom().f() + f.spacing))
      continue;
    const float width = i == f.wide ? 204 : 180;
    s.shadow(rect(18, y + 3, width, 22), Corners<Pixels>::all(px(4)),
             {rgba(0x00000030), {px(0), px(1)}, px(4), px(0)});
    const Rgba fill = i == f.recolored ? rgb(0xfff8c5) : i % 2 ? rgb(0xeef2f6) : white();
    s.quad(box(rect(18, y + 3, width, 22), fill, 4, 1, rgb(0xd0d7de)));
    const std::string line = f.same_text      ? std::string("A row of the list")
                             : i == f.changed ? fmt::format("Row {} was edited", i)
                                              : fmt::format("Row {} of the list", i);
    const Rgba ink = i == f.text_recolored ? rgb(0xcf222e) : rgb(0x1f2328);
    text(line, 12, ink, {px(26), px(y + 5 + (i == f.text_nudged ? 1 : 0))});
    if (i == f.twice) text(line, 12, rgb(0x1f2328), {px(26), px(y + 6)});
    s.push_layer(0.6f);
    s.svg("check", rect(150, y + 6, 16, 16), rgb(0x0969da));
    s.pop_layer();
    s.push_clip(rect(172, y + 7, i == f.badge_clipped ? 12 : 20, 14), Corners<Pixels>::all(px(7)));
    s.quad(box(rect(i == f.badge_moved ? 167 : 166, y + 7, 40, 14), rgb(0x2da44e)));
    s.pop_clip();
  }
  s.pop_clip();
  if (f.veil) {
    s.push_layer(0.5f);
    s.quad(box(rect(40, 60, 160, 110), rgba(0x8250df40), 20, 2, rgb(0x8250df)));
    s.pop_layer();
  }
  // Drawn over the list: a header that stays at its top, and the thumb that follows the scroll.
  s.quad(box(rect(11, 31, 214, 18), rgb(0xddf4ff)));
  text("Today", 11, rgb(0x0969da), {px(18), px(31)});
  const float thumb = kList.top().f() + 2 + f.top * 160 / (kRows * kRow);
  s.quad(box(rect(218, thumb, 5, 24), rgba(0x8c959f99), 2.5f));
  if (f.tooltip) {
    s.shadow(rect(110, 110, 80, 24), Corners<Pixels>::all(px(6)),
             {rgba(0x00000060), {px(0), px(2)}, px(4), px(0)});
    s.quad(box(rect(110, 110, 80, 24), rgb(0x24292f), 6));
    text("A tooltip", 12, white(), {px(118), px(113)});
  }
}

std::string describe(const Frame& f, float scale) {
  return fmt::format(
      "at scale {}, scrolled to {}{}{}{}{}{}{}", scale, f.top,
      f.changed >= 0 ? ", a row changed" : "", f.tooltip ? ", a tooltip" : "",
      f.inset != 0 ? ", its edge cutting pixels" : "", f.all_rows ? ", every row laid out" : "",
      f.spacing != kRow ? ", the rows spaced apart" : "", f.veil ? ", a layer over the rows" : "");
}

// What the tiles of the list's frame `to` repaint after the frame `from`, at `scale`.
std::optional<Repaint> list_repaint(const Frame& from, const Frame& to, float scale) {
  const int width = int(std::ceil(kSize.width.f() * scale));
  const int height = int(std::ceil(kSize.height.f() * scale));
  Scene before, after;
  list_scene(before, from);
  list_scene(after, to);
  return SceneTiles(after, width, height, scale)
      .changed_since(SceneTiles(before, width, height, scale));
}

TEST(RenderScroll, AScrolledFramePaintedOverTheLastIsTheFramePaintedWhole) {
  // Each frame follows the one before it.
  const Frame frames[] = {
      {0},
      {40},      // down
      {12},      // up
      {12.5f},   // by half a pixel
      {20},      // by 7.5 pixels
      {20, 3},   // a row changes where it stands
      {60, 3},   // and scrolls away
      {61.25f},  // to a quarter pixel, by whole pixels
      {62.25f},
      {62.25f, 4},             // a row changes under the sticky header
      {100, 5},                // another while the list scrolls
      {300},                   // by more than the list shows
      {280, -1, true},         // a tooltip comes while scrolling
      {240, -1, true},         // the list scrolls under it
      {250},                   // the tooltip goes
      {250, -1, false, 9000},  // the list's offset jumps, its rows stay
      {290, -1, false, -300},  // and again while they move
      {250},                   // nothing changes
      {0},                     // back to the start
      // A translucent layer comes over the rows and stays while they move under it.
      {.top = 0, .veil = true},
      {.top = 40, .veil = true},
      {.top = 53.5f, .veil = true},
      {.top = 53.5f, .changed = 3, .veil = true},
      {.top = 140, .changed = 6, .tooltip = true, .veil = true},
      {.top = 0},
  };
  // The list's edge on a whole pixel, and cutting its pixels partly; the rows shown laid out,
  // and every row.
  // and rows spaced so far apart that whole tiles between them show none.
  for (const auto& [scale, inset, all_rows, spacing] : {std::tuple{1.0f, 0.0f, false, kRow},
                                                        {2.0f, 0.0f, false, kRow},
                                                        {1.5f, 0.0f, false, kRow},
                                                        {1.0f, 0.25f, false, kRow},
                                                        {2.0f, 0.25f, false, kRow},
                                                        {1.0f, 0.0f, true, kRow},
                                                        {2.0f, 0.25f, true, kRow},
                                                        {1.0f, 0.0f, false, 96.0f},
                                                        {2.0f, 0.25f, true, 96.0f}}) {
    CairoRenderer kept;
    CairoImage held;
    int n = 0;
    for (Frame f : frames) {
      f.inset = inset;
      f.all_rows = all_rows;
      f.spacing = spacing;
      Scene scene;
      list_scene(scene, f);
      CairoImage painted = kept.render_image(scene, kSize, scale, white());
      const CairoImage whole = CairoRenderer().render_image(scene, kSize, scale, white());
      const ImageDiff diff = compare_images(painted, whole, 0);
      EXPECT_TRUE(diff.matches()) << describe(f, scale) << ": " << diff.differing_pixels
                                  << " pixels differ, by up to " << diff.max_delta;
      // Every other frame is still held when the next is made, so that one is painted over a
      // copy of it.
      held = ++n % 2 ? std::move(painted) : CairoImage();
    }
  }
}

// Scrolled content is compared by the runs of it that moved together: what changed within a
// run, between two runs or in their order is painted all the same.
TEST(RenderScroll, WhatChangedAmongTheScrolledRowsIsPainted) {
  struct Case {
    const char* what;
    Frame from, to;
  };
  const Case cases[] = {
      {"a row's fill changes", {40}, {.top = 80, .recolored = 5}},
      {"a row's fill changes where it stands", {40}, {.top = 40, .recolored = 3}},
      // Only the rows beside the list's rounded corners show the row at its bottom edge.
      {"a row's fill changes where the list's corners cut it", {15}, {.top = 15, .recolored = 6}},
      {"a row goes", {40}, {.top = 68, .removed = 4}},
      {"a row comes back", {.top = 68, .removed = 4}, {40}},
      {"two rows swap places", {40}, {.top = 80, .swapped = 5}},
      {"two rows swap places where they stand", {40}, {.top = 40, .swapped = 3}},
      {"a row's text is drawn twice", {40}, {.top = 80, .twice = 4}},
      {"a row's text drawn twice is drawn once", {.top = 40, .twice = 4}, {80}},
      {"a badge moves by a pixel", {40}, {.top = 80, .badge_moved = 6}},
      {"the first row shown changes", {40}, {.top = 80, .changed = 2}},
      {"the last row shown changes", {40}, {.top = 80, .changed = 8}},
      {"a row changes and another goes", {40}, {.top = 68, .changed = 7, .removed = 3}},
      {"rows that say the same scroll as the offset jumps",
       {.top = 40, .same_text = true},
       {.top = 80, .jump = 9000.25f, .same_text = true}},
      {"among rows that say the same, one's fill changes",
       {.top = 40, .same_text = true},
       {.top = 80, .jump = 0.5f, .recolored = 5, .same_text = true}},
      // Rows laid out whole reach far past the list's clip, beyond where a scroll could bring
      // them in from, by a wheel step or by a jump.
      {"a row far below changes while the list stands",
       {.top = 40, .all_rows = true},
       {.top = 40, .changed = 40, .all_rows = true}},
      {"a row comes into view by nearly the list's height and changes",
       {.top = 40, .all_rows = true},
       {.top = 190, .changed = 10, .all_rows = true}},
      {"the rows scroll by the list's height",
       {.top = 40, .all_rows = true},
       {.top = 200, .all_rows = true}},
      {"the rows scroll by a little more than the list's height and one changes",
       {.top = 40, .all_rows = true},
       {.top = 210, .changed = 9, .all_rows = true}},
      {"the rows scroll up by nearly the list's height and one changes",
       {.top = 400, .all_rows = true},
       {.top = 250, .changed = 10, .all_rows = true}},
      {"a changed row laid out far off comes into view by a jump",
       {.top = 0, .changed = 30, .all_rows = true},
       {.top = 800, .changed = 30, .all_rows = true}},
      {"rows laid out whole scroll as the offset jumps",
       {.top = 40, .all_rows = true},
       {.top = 80, .jump = 9000.25f, .all_rows = true}},
      {"the rows laid out whole are cut to those shown", {.top = 40, .all_rows = true}, {80}},
      {"the rows shown are laid out whole", {40}, {.top = 80, .all_rows = true}},
      // What a row draws changes a little while the rest of it only moves.
      {"a row's text changes colour while the rows scroll", {40}, {.top = 80, .text_recolored = 5}},
      {"a row's text changes colour where it stands", {40}, {.top = 40, .text_recolored = 3}},
      {"a row's text moves a pixel further than its row", {40}, {.top = 80, .text_nudged = 5}},
      {"a row's text moves a pixel while the rows stand", {40}, {.top = 40, .text_nudged = 3}},
      {"a badge's clip narrows while the rows scroll", {40}, {.top = 80, .badge_clipped = 5}},
      {"a badge's clip narrows where it stands", {40}, {.top = 40, .badge_clipped = 3}},
      // The tiles beside and between the rows show no row in either frame until one reaches them.
      {"a row grows into the margin the rows leave", {40}, {.top = 80, .wide = 5}},
      {"a row that reached into the margin shrinks back", {.top = 40, .wide = 4}, {80}},
      {"a row grows into the margin where it stands", {40}, {.top = 40, .wide = 3}},
      {"rows spaced apart scroll", {.top = 40, .spacing = 96}, {.top = 80, .spacing = 96}},
      {"rows spaced apart scroll by more than the gap between them",
       {.top = 40, .spacing = 96},
       {.top = 170, .spacing = 96}},
      {"among rows spaced apart, one goes",
       {.top = 40, .spacing = 96},
       {.top = 80, .removed = 2, .spacing = 96}},
      {"rows spaced apart close up", {.top = 40, .spacing = 96}, {40}},
      {"rows close together spread apart", {40}, {.top = 40, .spacing = 96}},
      {"a row spaced apart changes its fill",
       {.top = 40, .spacing = 96},
       {.top = 80, .recolored = 2, .spacing = 96}},
  };
  for (float scale : {1.0f, 2.0f})
    for (const Case& c : cases) {
      CairoRenderer kept;
      Scene before, after;
      list_scene(before, c.from);
      list_scene(after, c.to);
      (void)kept.render_image(before, kSize, scale, white());
      const CairoImage painted = kept.render_image(after, kSize, scale, white());
      const CairoImage whole = CairoRenderer().render_image(after, kSize, scale, white());
      const ImageDiff diff = compare_images(painted, whole, 0);
      EXPECT_TRUE(diff.matches()) << c.what << " at scale " << scale << ": "
                                  << diff.differing_pixels << " pixels differ, by up to "
                                  << diff.max_delta;
    }
}

// The device pixels the repaint moves and does not paint over, each counted once.
long long pixels_kept_moved(const Repaint& r, int width, int height) {
  std::vector<char> state(std::size_t(width) * std::size_t(height), 0);
  auto mark = [&](const PixelRect& p, char v) {
    for (int y = std::max(0, p.y); y < std::min(height, p.bottom()); ++y)
      for (int x = std::max(0, p.x); x < std::min(width, p.right()); ++x)
        state[std::size_t(y) * std::size_t(width) + std::size_t(x)] = v;
  };
  for (const PixelMove& m : r.moves)
    for (const PixelRect& p : m.to) mark(p, 1);
  for (const PixelRect& p : r.paint) mark(p, 0);
  return std::count(state.begin(), state.end(), 1);
}

// Whether the repaint paints any pixel of `area`.
bool paints_in(const Repaint& r, const PixelRect& area) {
  return std::any_of(r.paint.begin(), r.paint.end(),
                     [&](const PixelRect& p) { return !p.intersect(area).empty(); });
}

TEST(RenderScroll, AScrollByWholePixelsMovesWhatStaysInView) {
  struct Case {
    Frame from, to;
    float scale;
    std::optional<int> dy;  // the move, in device pixels; none: painted; 0: nothing to do
    double least_kept;      // of the list's pixels: moved and not painted over
    bool any_move = false;  // rows spaced alike look the same after other shifts too: any will do
  };
  const Case cases[] = {
      {{0}, {40}, 1, -40, 0.4},
      {{40}, {12}, 1, 28, 0.45},
      {{12}, {20}, 2, -16, 0.6},
      {{61.25f}, {62.25f}, 1, -1, 0.6},
      {{20}, {60, 3}, 1, -40, 0.25},
      {{280, -1, true}, {240, -1, true}, 1, 40, 0.15},
      // The rows' own shift, whatever the list says of its offset.
      {{0}, {40, -1, false, 9000}, 1, -40, 0.4},
      {{40}, {40, -1, false, 9000}, 1, 0, 0},
      // Rows that all say the same share one shaped text, so no text stands alone to tell the
      // shift, while the offset jumps by part of a pixel.
      {{.same_text = true}, {.top = 40, .jump = 9000.25f, .same_text = true}, 1, -40, 0.4, true},
      {{.top = 40, .same_text = true},
       {.top = 12, .jump = -311.25f, .same_text = true},
       2,
       56,
       0.4,
       true},
      // Rows laid out whole, beyond the clip as far as a scroll could bring them from.
      {{.top = 0, .all_rows = true}, {.top = 40, .all_rows = true}, 1, -40, 0.4},
      {{.top = 40, .all_rows = true}, {.top = 100, .all_rows = true}, 2, -120, 0.3},
      {{.top = 400, .all_rows = true}, {.top = 300, .all_rows = true}, 1, 100, 0.1},
      // A row far off the clip changes: nothing shown does.
      {{.top = 40, .all_rows = true}, {.top = 40, .changed = 40, .all_rows = true}, 1, 0, 0},
      // Rows off whole pixels that cannot move exactly, where they were.
      {{12.3f}, {12.3f}, 1, 0, 0},
      // Not by whole pixels, half a logical pixel, not at a scale that moves exactly, and
      // nothing shown before.
      {{12}, {12.5f}, 1, std::nullopt, 0},
      {{12}, {12.5f}, 2, std::nullopt, 0},
      {{12}, {20}, 1.5f, std::nullopt, 0},
      {{0}, {300}, 1, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const int width = int(std::ceil(kSize.width.f() * c.scale));
    const int height = int(std::ceil(kSize.height.f() * c.scale));
    const std::optional<Repaint> repaint = list_repaint(c.from, c.to, c.scale);
    ASSERT_TRUE(repaint.has_value());
    const std::string what = fmt::format("from {} {}", c.from.top, describe(c.to, c.scale));
    if (!c.dy || *c.dy == 0) {
      EXPECT_TRUE(repaint->moves.empty()) << what;
      // The rows below the sticky header, inside the list's border and beside its thumb.
      if (c.dy) { EXPECT_FALSE(paints_in(*repaint, {12, 52, 200, 130})) << what; }
      continue;
    }
    ASSERT_EQ(repaint->moves.size(), 1u) << what;
    EXPECT_EQ(repaint->moves[0].dx, 0) << what;
    if (!c.any_move) { EXPECT_EQ(repaint->moves[0].dy, *c.dy) << what; }
    const double list_pixels = kList.size.width.f() * kList.size.height.f() * c.scale * c.scale;
    EXPECT_GE(double(pixels_kept_moved(*repaint, width, height)), c.least_kept * list_pixels)
        << what;
  }
}

// The columns a list's edge cuts partly look the same all down the edge, so a scroll down or up
// moves them with the rows, as it moves the column beside a box that ends where the list starts.
TEST(RenderScroll, TheColumnsAnEdgeCutsPartlyMoveWithTheRows) {
  struct Case {
    Frame from, to;
    float scale;
  };
  const Case cases[] = {
      {{0, -1, false, 0, 0.25f}, {40, -1, false, 0, 0.25f}, 1},
      {{40, -1, false, 0, 0.25f}, {12, -1, false, 0, 0.25f}, 1},
      {{0, -1, false, 0, 0.25f}, {20, -1, false, 0, 0.25f}, 2},
      {{0, -1, false, 0, 0.6f}, {40, -1, false, 0, 0.6f}, 1},
      // On a whole pixel, next to the side panel's border.
      {{0}, {40}, 1},
      {{0}, {20}, 2},
  };
  for (const Case& c : cases) {
    const std::optional<Repaint> repaint = list_repaint(c.from, c.to, c.scale);
    ASSERT_TRUE(repaint.has_value());
    const std::string what = fmt::format("from {} {}", c.from.top, describe(c.to, c.scale));
    // The list's first column, away from the corners, from the rows that come into view
    // and from where the header's text stands over the rows, now or where they come from.
    const int x = int(std::floor((kList.left().f() + c.to.inset) * c.scale));
    const PixelRect column{x, int(100 * c.scale), 1, int(36 * c.scale)};
    EXPECT_FALSE(paints_in(*repaint, column)) << what;
    ASSERT_EQ(repaint->moves.size(), 1u) << what;
    const std::vector<PixelRect>& to_rects = repaint->moves[0].to;
    EXPECT_TRUE(std::any_of(to_rects.begin(), to_rects.end(), [&](const PixelRect& r) {
      return !r.intersect(column).empty();
    })) << what;
  }
}

// The real list in a window, scrolled by the wheel: each captured frame is the one a renderer
// that kept nothing paints.
TEST(RenderScroll, TheWheelScrolledListIsCapturedAsPaintedWhole) {
  headless::TestApp t{headless::Rendering::Pixels};
  ListState state{2000, ListAlignment::Top, px(0)};
  auto row = [](size_t i, Window&, App&) { return uitest::list_row(i); };

  for (float scale : {1.0f, 2.0f}) {
    state.scroll_to({0, px(0)});
    auto win = t.open_window<uitest::TreeView>(
        [&](Window&, Context<uitest::TreeView>&) {
          return uitest::TreeView{[&](Window&, Context<uitest::TreeView>&) -> AnyElement {
            return div()
                .size_full()
                .flex()
                .flex_col()
                .font_family("Segoe UI")
                .text_size(px(12))
                .bg(rgb(0xf6f8fa))
                .child(div().h(px(24)).child(text("Rows")))
                .child(list(state, row).id("rows").flex_1());
          }};
        },
        {px(200), px(180)}, scale);
    const float wheel[] = {-120, -120, -37.5f, 45, -0.5f, -400, 120, -3000, 500};
    win.capture();
    for (float dy : wheel) {
      ASSERT_TRUE(win.scroll("rows", point(px(0), px(dy))));
      win.draw();
      const CairoImage captured = win.capture();
      const CairoImage whole = CairoRenderer().render_image(win.platform_window().scene(),
                                                            {px(200), px(180)}, scale, white());
      const ImageDiff diff = compare_images(captured, whole, 0);
      EXPECT_TRUE(diff.matches()) << "at scale " << scale << ", a wheel step of " << dy << ": "
                                  << diff.differing_pixels << " pixels differ, by up to "
                                  << diff.max_delta;
    }
  }
}

}  // namespace
}  // namespace ui
