// Text painted again where a band of the frame changed, its rows crossing the band's edges,
// against the same frame painted whole, pixel for pixel.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ui/src/renderer/cairo.h"
#include "ui/src/scene.h"
#include "ui/src/text_system.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

using uitest::box;
using uitest::rect;

const Size kSize{px(160), px(160)};

struct Case {
  const char* what;
  float x = 6, y = 40;  // where the paragraph starts
  Rgba color = rgb(0x1f2328);
  float line_height = 17;
  bool layer = false;         // drawn in a layer of opacity 0.6
  bool rounded = false;       // under a rounded clip that cuts the band
  bool second_color = false;  // its second half in another colour
  bool decorated = false;     // underlined and struck through on a highlight
};

// A paragraph of wrapped rows over a band (at scale 1 the tiles from 64 to 96) whose fill changes.
Scene band_scene(const Case& c, Rgba band) {
  Scene s;
  s.quad(box(rect(0, 0, 160, 160), rgb(0xffffff)));
  s.quad(box(rect(0, 64, 160, 32), band));
  const std::string para =
      "gjpqy \u00c9t\u00c9 fifl Wide words, jagged tails and \u00c5ngstr\u00f6m";
  std::vector<TextRun> runs = single_run(para, Font{"Segoe UI"}, px(13), c.color);
  if (c.second_color) {
    TextRun second = runs[0];
    runs[0].length = para.size() / 2;
    second.length = para.size() - runs[0].length;
    second.color = rgba(0xcf222ecc);
    runs.push_back(second);
  }
  if (c.decorated) {
    runs[0].underline = true;
    runs[0].strikethrough = true;
    runs[0].background = rgba(0x54aeff66);
  }
  TextRequest request;
  request.text = para;
  request.runs = runs;
  request.line_height = px(c.line_height);
  request.wrap_width = px(140);
  if (c.rounded) s.push_clip(rect(4, 50, 150, 40), Corners<Pixels>::all(px(9)));
  if (c.layer) s.push_layer(0.6f);
  s.text(*TextSystem::shared().layout(request), {px(c.x), px(c.y)});
  if (c.layer) s.pop_layer();
  if (c.rounded) s.pop_clip();
  return s;
}

TEST(RenderBandText, RowsCrossingAChangedBandPaintAsTheWholeFrame) {
  const Case cases[] = {
      {"rows on whole pixels"},
      {"rows a quarter pixel right and down", 6.25f, 40.25f},
      {"rows on half pixels", 6.5f, 40.5f},
      {"rows off by a part of no simple fraction", 6.3f, 39.7f},
      {"rows whose tails hang into the band", 6, 47.5f},
      {"rows lower than their glyphs", 6, 41, rgb(0x1f2328), 9},
      {"a translucent colour", 6.5f, 40.25f, rgba(0x0969da80)},
      {"two colours", 6.25f, 40, rgb(0x1f2328), 17, false, false, true},
      {"underlined and struck through on a highlight", 6.25f, 40.5f, rgb(0x1f2328), 17, false,
       false, false, true},
      {"in a layer", 6.25f, 40.5f, rgb(0x1f2328), 17, true},
      {"under a rounded clip", 6.25f, 40.5f, rgb(0x1f2328), 17, false, true},
      {"in a layer under a rounded clip", 6.5f, 40, rgba(0x0969da80), 17, true, true},
  };
  for (float scale : {1.0f, 2.0f}) {
    for (const Case& c : cases) {
      CairoRenderer kept;
      kept.render_image(band_scene(c, rgb(0xffffff)), kSize, scale, white());
      const Scene after = band_scene(c, rgb(0xfff8c5));
      const CairoImage painted = kept.render_image(after, kSize, scale, white());
      const CairoImage whole = CairoRenderer().render_image(after, kSize, scale, white());
      const ImageDiff diff = compare_images(painted, whole, 0);
      EXPECT_TRUE(diff.matches()) << "at scale " << scale << ", " << c.what << ": "
                                  << diff.differing_pixels << " pixels differ, by up to "
                                  << diff.max_delta;
    }
  }
}

}  // namespace
}  // namespace ui
