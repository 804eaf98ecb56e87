// Small scenes rendered headless and compared with reference pictures in tests/data/screens.
// QV_UPDATE_SCREENSHOTS=1 rewrites the references from the current renderer.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "ui/src/icons.h"
#include "ui/src/img.h"
#include "ui/src/renderer/cairo.h"
#include "ui/src/scene.h"
#include "ui/src/text_system.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

// The strokes use currentColor, so the colour given to each svg() call decides how the icon is
// painted and one entry serves for several colours.
constexpr const char* kCheck =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="currentColor" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M4 12l5 5L20 6"/><path d="M12 2v3"/></svg>)";

using uitest::box;
using uitest::rect;

// Gives a single run in one style. A caller that mixes styles overwrites the run's length and
// appends further runs.
std::vector<TextRun> text_runs(std::string_view text, float size, Rgba color,
                               Font font = Font{"Segoe UI"}) {
  return single_run(text, font, px(size), color);
}

void text_scene(Scene& s) {
  auto& ts = TextSystem::shared();
  s.quad(box(rect(0, 0, 220, 130), rgb(0xffffff)));
  std::string para = "Wrapped text flows onto the next row when it reaches the edge of its box.";
  std::vector<TextRun> runs = text_runs(para, 13, rgb(0x1f2328));
  // The run lengths count bytes and must add up to the paragraph: 8 for "Wrapped " with its space,
  // 4 for the bold "text", and the size less 12 for the rest.
  runs[0].length = 8;
  // Made from an empty string just to get a run with the right font, size and colour; its length
  // is set by hand below.
  TextRun bold = text_runs("", 13, rgb(0x0969da))[0];
  bold.font.weight = FontWeight::Bold;
  bold.length = 4;
  bold.underline = true;
  TextRun rest = text_runs("", 13, rgb(0x1f2328))[0];
  rest.length = para.size() - 12;
  runs.push_back(bold);
  runs.push_back(rest);
  s.text(*ts.layout(TextRequest{para, runs, px(18), px(200)}), {px(10), px(8)});
  std::string title = "A title far too long to fit in the space it has";
  // Limited to one line and 200 px, so this title has to end in an ellipsis, where the paragraph
  // above wraps at the same width.
  s.text(*ts.layout(TextRequest{
             title, text_runs(title, 13, rgb(0x57606a), Font{"Georgia", FontWeight::Normal, true}),
             px(18), px(200), TextOverflow::Ellipsis, 1}),
         {px(10), px(84)});
  std::string code = "let x = 42; // mono";
  s.text(
      *ts.layout(TextRequest{code, text_runs(code, 12, rgb(0xcf222e), Font{"Consolas"}), px(18)}),
      {px(10), px(104)});
}

void boxes_scene(Scene& s) {
  s.quad(box(rect(0, 0, 240, 140), rgb(0xf6f8fa)));
  s.shadow(rect(16, 16, 90, 50), Corners<Pixels>::all(px(8)),
           {rgba(0x00000060), {px(0), px(4)}, px(10), px(0)});
  s.quad(box(rect(16, 16, 90, 50), rgb(0xffffff), 8, 1, rgb(0xd0d7de)));
  // A box with a different width on each side and a different radius at each corner. The second
  // width is the right side's: 3 px, from x 217 to 220, which PrimitivesLandWhereTheyArePainted
  // samples.
  Quad per_side = box(rect(130, 16, 90, 50), rgb(0xddf4ff));
  per_side.border_widths = {px(1), px(3), px(6), px(0)};
  per_side.border_color = rgb(0x0969da);
  per_side.radii = {px(0), px(14), px(4), px(20)};
  s.quad(per_side);
  Quad dashed = box(rect(16, 80, 90, 44), rgba(0, 0, 0, 0), 6, 2, rgb(0x8250df));
  dashed.border_style = BorderStyle::Dashed;
  s.quad(dashed);
  // The radius of 22 is half the height of 44, so the gradient has to follow fully rounded ends.
  Quad gradient = box(rect(130, 80, 90, 44), {}, 22);
  gradient.background.gradient = LinearGradient{90, {{0, rgb(0xff7b72)}, {1, rgb(0x79c0ff)}}};
  s.quad(gradient);
}

void icon_scene(Scene& s) {
  // The scene refers to the icon by name, so the name has to be in the shared set by the time the
  // scene is rendered.
  IconSet::shared().add("check", std::string_view(kCheck));
  s.quad(box(rect(0, 0, 120, 44), rgb(0xffffff)));
  s.svg("check", rect(10, 10, 24, 24), rgb(0xcf222e));
  // The last argument is an angle in radians, here a quarter turn. The icon after it has an alpha
  // of 0x80 and a smaller box, to cover translucent colour and another raster size.
  s.svg("check", rect(48, 10, 24, 24), rgb(0x0969da), float(M_PI / 2));
  s.svg("check", rect(86, 14, 16, 16), rgba(0x1a7f3780));
}

void clip_scene(Scene& s) {
  auto& ts = TextSystem::shared();
  s.quad(box(rect(0, 0, 160, 100), rgb(0xffffff)));
  // The clip covers x 20 to 140 and y 20 to 80. The green box, the text starting at x 6 and the
  // black box reaching to x 180 all run past it, so each of them has to be cut.
  s.push_clip(rect(20, 20, 120, 60), Corners<Pixels>::all(px(12)));
  s.quad(box(rect(0, 0, 160, 100), rgb(0x2da44e)));
  std::string words = "clipped clipped clipped clipped clipped";
  s.text(*ts.layout(TextRequest{words, text_runs(words, 14, rgb(0xffffff)), px(18)}),
         {px(6), px(24)});
  // Opened inside the clip and closed before it, so the half-opaque black box is cut by the clip
  // as well.
  s.push_layer(0.5f);
  s.quad(box(rect(60, 50, 120, 60), rgb(0x000000)));
  s.pop_layer();
  s.pop_clip();
  // Painted after the clip is popped, so the zigzag shows both over the green area and below it,
  // where the clip would have hidden it.
  s.path(PathStroke{{{px(10), px(90)}, {px(40), px(70)}, {px(70), px(90)}, {px(100), px(70)}},
                    false,
                    px(2),
                    rgb(0xbf3989)});
}

// Builds a 4 by 4 checkerboard and paints it twice, once with rounded corners in a square and once
// with square corners in a narrower box.
void image_scene(Scene& s) {
  Picture picture;
  picture.width = 4;
  picture.height = 4;
  PictureFrame frame;
  for (int i = 0; i < 16; ++i) {
    // A cell is dark when its column and row add up to an even number: i = 5 is column 1, row 1,
    // so dark; i = 6 is column 2, row 1, so light. The bytes go in as blue, green, red, alpha.
    bool dark = ((i % 4) + (i / 4)) % 2 == 0;
    uint8_t bgra[] = {uint8_t(dark ? 0x80 : 0xff), uint8_t(dark ? 0x30 : 0xd0),
                      uint8_t(dark ? 0x10 : 0x90), 0xff};
    frame.bgra.insert(frame.bgra.end(), bgra, bgra + 4);
  }
  picture.frames.push_back(frame);
  // Being static, the id is made on the first call and reused afterwards. The picture built by
  // later calls is not added again, so scenes made one after another name the same image.
  static ImageId id = ImageStore::shared().add(picture);
  s.quad(box(rect(0, 0, 100, 60), rgb(0xffffff)));
  s.image(id, rect(10, 10, 40, 40), Corners<Pixels>::all(px(10)));
  s.image(id, rect(60, 10, 30, 40), {});
}

// A scene to build, the logical size it is rendered at and the scale from logical to device
// pixels. The name also gives the file name of the reference, and at scale 2 the "icons" picture
// of 120 by 44 is 240 by 88 pixels.
struct Screen {
  const char* name;
  std::function<void(Scene&)> build;
  Size size;
  float scale;
};

const Screen kScreens[] = {
    {"text", text_scene, {px(220), px(130)}, 1},  {"boxes", boxes_scene, {px(240), px(140)}, 1},
    {"icons", icon_scene, {px(120), px(44)}, 2},  {"clip", clip_scene, {px(160), px(100)}, 1},
    {"image", image_scene, {px(100), px(60)}, 1},
};

// Renders every screen with one renderer and compares it with its stored picture. With the
// environment variable set, whatever its value, the pictures are written instead and nothing is
// compared.
TEST(RenderScene, MatchesReferencePictures) {
  bool update = std::getenv("QV_UPDATE_SCREENSHOTS") != nullptr;
  CairoRenderer renderer;
  for (const Screen& screen : kScreens) {
    Scene scene;
    screen.build(scene);
    CairoImage frame = renderer.render_image(scene, screen.size, screen.scale, white());
    std::string path = std::string(QV_TEST_DATA) + "/screens/" + screen.name + ".png";
    if (update) {
      ASSERT_TRUE(frame.write_png(path).has_value()) << path;
      continue;
    }
    auto reference = CairoImage::load_png(path);
    ASSERT_TRUE(reference.has_value()) << reference.error();
    ImageDiff diff = compare_images(frame, *reference, 24);
    // One pixel in a hundred may differ, which for "boxes" is 240 * 140 / 100 = 336 pixels. This
    // leaves room for small differences in how glyphs and edges are smoothed.
    EXPECT_TRUE(diff.matches(size_t(frame.width() * frame.height() / 100)))
        << screen.name << ": " << diff.differing_pixels << " pixels differ, by up to "
        << diff.max_delta;
    // Asked without that allowance, so the actual picture can be written for inspection even when
    // the check above passes.
    if (!diff.matches())
      (void)frame.write_png(std::string(QV_BUILD_DIR) + "/" + screen.name + "-actual.png");
  }
}

// Drops the alpha byte, so that pixels can be compared with plain rgb values.
uint32_t rgb_of(uint32_t argb) { return argb & 0xffffff; }

// Samples single pixels at places worked out from the scenes' coordinates. These checks don't
// depend on the reference pictures, so rewriting those can't hide a shape that has moved.
TEST(RenderScene, PrimitivesLandWhereTheyArePainted) {
  CairoRenderer renderer;
  Scene scene;
  clip_scene(scene);
  CairoImage clip = renderer.render_image(scene, {px(160), px(100)}, 1, white());
  EXPECT_EQ(rgb_of(clip.pixel(5, 5)), 0xffffffu);                    // outside the clip: untouched
  EXPECT_EQ(rgb_of(clip.pixel(21, 21)), 0xffffffu);                  // cut by the rounded corner
  EXPECT_EQ(rgb_of(clip.pixel(30, 70)), 0x2da44eu);                  // inside
  // The green channel of the clip's fill is 0xa4 = 164. Black at half opacity over it leaves 82,
  // give or take 2 for rounding.
  EXPECT_NEAR(int((clip.pixel(120, 65) >> 8) & 0xff), 0xa4 / 2, 2);  // the half-opaque layer
  EXPECT_EQ(rgb_of(clip.pixel(150, 95)), 0xffffffu);                 // the layer is clipped too

  scene.clear();
  boxes_scene(scene);
  // At scale 2 the sampled positions are twice the scene's: pixel (120, 80) is (60, 40) in the
  // scene, inside the white box that spans x 16 to 106 and y 16 to 66.
  CairoImage boxes = renderer.render_image(scene, {px(240), px(140)}, 2, white());
  EXPECT_EQ(boxes.width(), 480);
  EXPECT_EQ(rgb_of(boxes.pixel(120, 80)), 0xffffffu);      // the box's fill
  EXPECT_EQ(rgb_of(boxes.pixel(32 + 1, 80)), 0xd0d7deu);   // its border, 1 px = 2 device px
  // Row 138 is y 69 in the scene, 3 px below the box. The bare background has a blue of 0xfa
  // there, so a value under 0xf0 means that the shadow darkened it.
  EXPECT_LT(rgb_of(boxes.pixel(120, 138)) & 0xff, 0xf0u);  // the shadow below it
  EXPECT_EQ(rgb_of(boxes.pixel(260 + 40, 32 + 60)), 0xddf4ffu);
  EXPECT_EQ(rgb_of(boxes.pixel(436, 90)), 0x0969dau);  // the 3 px right border

  // Things that start outside the visible area but reach into it are still drawn.
  scene.clear();
  // The box casting this shadow ends at y 0, just above the image. The offset of 8 and the blur
  // bring the shadow to row 2, so leaving shapes out by their box alone would lose it.
  scene.shadow(rect(10, -40, 40, 40), {}, {rgba(0x000000ff), {px(0), px(8)}, px(6), px(0)});
  scene.svg("check", rect(-20, 10, 30, 30), rgb(0xcf222e), float(M_PI / 4));
  scene.push_clip(rect(0, 0, 30, 60), {});
  // Runs from x 20 to 60 but is cut at 30. Pixel (25, 45) must be blue, and (45, 45), which lies
  // in both this box and the next, must stay white.
  scene.quad(box(rect(20, 40, 40, 10), rgb(0x0000ff)));
  scene.quad(box(rect(40, 40, 40, 10), rgb(0x00ff00)));  // wholly outside the clip
  scene.pop_clip();
  scene.quad(box(rect(50, 50, 10, 10), rgb(0xff0000)));  // after the clip: visible again
  CairoImage edge = renderer.render_image(scene, {px(60), px(60)}, 1, white());
  EXPECT_LT(rgb_of(edge.pixel(30, 2)) & 0xff, 0x80u);
  EXPECT_EQ(rgb_of(edge.pixel(25, 45)), 0x0000ffu);
  EXPECT_EQ(rgb_of(edge.pixel(45, 45)), 0xffffffu);
  EXPECT_EQ(rgb_of(edge.pixel(55, 55)), 0xff0000u);

  ImageStore store;
  // One opaque red pixel, with its bytes in the order blue, green, red, alpha.
  Picture picture{1, 1, {PictureFrame{{0, 0, 255, 255}, 0}}};
  ImageId id = store.add(picture);
  // This renderer looks images up in the local store, so the image can be dropped without touching
  // the shared one.
  CairoRenderer own(&store);
  scene.clear();
  scene.image(id, rect(0, 0, 10, 10), {});
  EXPECT_EQ(rgb_of(own.render_image(scene, {px(10), px(10)}, 1, white()).pixel(5, 5)), 0xff0000u);
  // The scene still names the id after the drop. The same renderer, which has just painted the
  // image, must now show the white background instead of anything it kept.
  store.drop(id);
  EXPECT_EQ(rgb_of(own.render_image(scene, {px(10), px(10)}, 1, white()).pixel(5, 5)), 0xffffffu);
}

// A layer is drawn in a surface of its own area only, and one that shows nothing is left out:
// the pixels must be those of the layer drawn over the whole target.
TEST(RenderScene, LayersDrawAsOverTheWholeTarget) {
  const Size size{px(120), px(90)};
  // Edges at fractions of a pixel, so that a layer's own surface, if cut a little too small or
  // shifted, would lose or change the smoothed edge pixels.
  const Bounds inner = rect(10.3f, 20.7f, 50.2f, 30.4f);
  const Bounds outer = rect(55.5f, 5.25f, 40, 70);
  for (float scale : {1.0f, 2.0f}) {
    Scene scene;
    scene.quad(box(rect(0, 0, 120, 90), rgb(0xf6f8fa)));
    scene.push_layer(0.5f);
    scene.quad(box(inner, rgb(0x0969da), 6));
    scene.push_layer(0.4f);  // nested, and reaching out of the window
    // Shifted by 30, the box spans x 85.5 to 125.5 and so leaves the 120 px wide target on the
    // right.
    scene.quad(box(outer.offset({px(30), px(0)}), rgb(0xcf222e)));
    scene.pop_layer();
    scene.pop_layer();
    // Wholly transparent, with a clip of its own: nothing of it shows, and what follows does.
    scene.push_layer(0);
    scene.push_clip(rect(0, 0, 20, 20), {});
    scene.quad(box(rect(0, 0, 120, 90), rgb(0x000000)));
    scene.pop_clip();
    scene.pop_layer();
    scene.quad(box(rect(100, 80, 10, 5), rgb(0x1a7f37)));
    CairoRenderer renderer;
    const CairoImage layered = renderer.render_image(scene, size, scale, white());

    // The same drawn by hand, each layer a group the size of the whole image.
    CairoImage expected(int(120 * scale), int(90 * scale));
    cairo_t* cr = cairo_create(expected.surface());
    cairo_scale(cr, scale, scale);
    // Paints one box through a renderer without layers, so that both images share the same box
    // drawing and differ only in how the layers are put together.
    auto fill = [&](const Bounds& b, Rgba c, float radius) {
      cairo_new_path(cr);
      Scene one;
      one.quad(box(b, c, radius));
      CairoRenderer(nullptr, nullptr).render(one, cr, scale);
    };
    // Stands for the white background that render_image is given above.
    fill(rect(0, 0, 120, 90), white(), 0);
    fill(rect(0, 0, 120, 90), rgb(0xf6f8fa), 0);
    cairo_push_group(cr);
    fill(inner, rgb(0x0969da), 6);
    cairo_push_group(cr);
    fill(outer.offset({px(30), px(0)}), rgb(0xcf222e), 0);
    // The inner group is painted into the outer one at 0.4, and that one onto the image at 0.5, so
    // the red box ends up at 0.2. The groups have to be closed in this order, the innermost first.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.4);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.5);
    fill(rect(100, 80, 10, 5), rgb(0x1a7f37), 0);
    cairo_destroy(cr);
    // Cairo asks for a flush before a surface's pixels are read directly.
    cairo_surface_flush(expected.surface());

    const ImageDiff diff = compare_images(layered, expected, 0);
    EXPECT_TRUE(diff.matches()) << "at scale " << scale << ": " << diff.differing_pixels
                                << " pixels differ, by up to " << diff.max_delta;
  }
}

// A panel that stays, and rows that scroll under a clip with a row under the pointer shown in
// full: text, bordered boxes, a gradient, icons and layers, each frame a little further on; a
// picture shown beside them in some frames.
void scrolled_scene(Scene& s, float dy, std::size_t hovered, bool picture) {
  auto& ts = TextSystem::shared();
  IconSet::shared().add("check", std::string_view(kCheck));
  s.quad(box(rect(0, 0, 240, 160), rgb(0xf6f8fa)));
  Quad gradient = box(rect(20, 130, 90, 24), {}, 12);
  gradient.background.gradient = LinearGradient{90, {{0, rgb(0xff7b72)}, {1, rgb(0x79c0ff)}}};
  s.quad(gradient);
  s.shadow(rect(16, 6, 90, 30), Corners<Pixels>::all(px(8)),
           {rgba(0x00000060), {px(0), px(4)}, px(10), px(0)});
  s.quad(box(rect(16, 6, 90, 30), rgb(0xffffff), 8, 1, rgb(0xd0d7de)));
  Quad dashed = box(rect(130, 6, 90, 30), rgba(0, 0, 0, 0), 6, 2, rgb(0x8250df));
  dashed.border_style = BorderStyle::Dashed;
  s.quad(dashed);
  Quad per_side = box(rect(120, 60, 110, 70), rgb(0xddf4ff));
  per_side.border_widths = {px(1), px(3), px(6), px(0)};
  per_side.border_color = rgb(0x0969da);
  per_side.radii = {px(0), px(14), px(4), px(20)};
  s.quad(per_side);
  // Brings a white box of 100 by 60 and two images over the top left, so a step that turns this on
  // or off changes a large area beyond the rows.
  if (picture) image_scene(s);
  s.push_clip(rect(0, 40, 240, 100), Corners<Pixels>::all(px(6)));
  for (std::size_t i = 0; i < 6; ++i) {
    // Rows are 30 px apart and move up by dy. At 7.5 the first row starts at 32.5, above the
    // clip's top at 40, while at 0 the last two rows start at 160 and 190, below its end at 140.
    const float y = 40 + float(i) * 30 - dy;
    s.shadow(rect(8, y + 4, 150, 22), Corners<Pixels>::all(px(4)),
             {rgba(0x00000040), {px(0), px(2)}, px(6), px(0)});
    s.quad(box(rect(8, y + 4, 150, 22), rgb(0xffffff), 4, 1, rgb(0xd0d7de)));
    const std::string line = "Row " + std::to_string(i) + " of the scrolled list";
    s.text(*ts.layout(TextRequest{line, text_runs(line, 13, rgb(0x1f2328)), px(18)}),
           {px(14), px(y + 6)});
    // The hovered row's layer is fully opaque and the others are at 0.3, so moving the pointer
    // changes just the icon and pill of two rows.
    s.push_layer(i == hovered ? 1.0f : 0.3f);
    s.svg("check", rect(170, y + 5, 20, 20), rgb(0x0969da));
    s.quad(box(rect(196, y + 8, 30, 14), rgb(0x2da44e), 7));
    s.pop_layer();
  }
  s.pop_clip();
}

// One renderer paints all the steps in turn and may reuse its last frame, while a new renderer
// paints each step from nothing. Both must give the same pixels.
TEST(RenderScene, AFramePaintedOverTheLastWhereItChangedIsTheFramePaintedWhole) {
  struct Step {
    float dy;
    std::size_t hovered;
    bool keep;  // the frame is still held when the next is made
    bool picture = false;
  };
  // The order matters, since each frame is judged as a change from the one before: first no change
  // at all, then scrolling by whole and by part pixels, a move of the pointer alone at 31.25, the
  // picture coming and staying while the rows move, and last everything going back at once.
  const Step steps[] = {{0, 1, false},        {0, 1, false},        {7.5f, 1, true},
                        {30, 2, false},       {31.25f, 2, true},    {31.25f, 3, false},
                        {60, 3, false, true}, {45, 3, false, true}, {0, 0, false}};
  for (float scale : {1.0f, 2.0f}) {
    CairoRenderer kept;
    CairoImage held;
    for (const Step& step : steps) {
      Scene scene;
      scrolled_scene(scene, step.dy, step.hovered, step.picture);
      const Size size{px(240), px(160)};
      CairoImage painted = kept.render_image(scene, size, scale, white());
      const CairoImage whole = CairoRenderer().render_image(scene, size, scale, white());
      const ImageDiff diff = compare_images(painted, whole, 0);
      EXPECT_TRUE(diff.matches()) << "at scale " << scale << ", scrolled " << step.dy << ": "
                                  << diff.differing_pixels << " pixels differ, by up to "
                                  << diff.max_delta;
      // Moving the frame into held keeps it alive while the next one is rendered; otherwise held
      // is emptied and the frame goes at the end of the step. The renderer thus meets both a last
      // image still owned by its caller and one already released. The comparison comes first
      // because the move empties painted.
      held = step.keep ? std::move(painted) : CairoImage();
    }
  }
}

// Clips around a spot that changes: a rounded one holding it (its straight middle or a
// corner), one away from it, and one whose layer the scene leaves open past the clip's end.
void clipped_spot_scene(Scene& s, const Bounds& spot, Rgba color) {
  s.quad(box(rect(0, 0, 160, 120), rgb(0xf6f8fa)));
  // Its edges lie at fractions of a pixel and it stays open until the end, so all that follows is
  // clipped by it too.
  s.push_clip(rect(10.5f, 10.25f, 140, 100), Corners<Pixels>::all(px(12)));
  s.quad(box(rect(0, 0, 160, 120), rgb(0xddf4ff), 0, 1, rgb(0x0969da)));
  s.push_clip(rect(100, 70, 40, 30), Corners<Pixels>::all(px(6)));
  s.quad(box(rect(90, 60, 60, 50), rgb(0x2da44e), 4));
  s.pop_clip();
  // The one shape whose colour differs between the two scenes that are compared. What is painted
  // after it may overlap it and has to be painted again on top.
  s.quad(box(spot, color, 3, 1, rgb(0x1f2328)));
  s.push_clip(rect(20, 80, 30, 20), {});
  s.push_layer(0.5f);
  s.quad(box(rect(15, 75, 40, 30), rgb(0xcf222e), 5));
  s.pop_clip();
  // Added while the layer is open but after the small clip has ended, so it belongs to the layer
  // without being bound to x 20 to 50 and y 80 to 100.
  s.quad(box(rect(30, 60, 90, 40), rgb(0x8250df), 8));
  s.pop_layer();
  s.pop_clip();
}

// `after` painted over `before` by a renderer that kept `before`'s image, against `after`
// painted whole.
ImageDiff repainted_against_whole(const Scene& before, const Scene& after, Size size, float scale) {
  // The first picture is rendered just to give the renderer a frame to start from, so its result
  // is dropped. The second must match what a new renderer makes of the same scene, with no
  // tolerance.
  CairoRenderer kept;
  kept.render_image(before, size, scale, white());
  const CairoImage painted = kept.render_image(after, size, scale, white());
  return compare_images(painted, CairoRenderer().render_image(after, size, scale, white()), 0);
}

TEST(RenderScene, ClipsAroundAChangedSpotPaintAsTheWholeFrame) {
  // In turn: the middle of the outer clip; its rounded top left corner; a spot across the lower
  // right of the inner clip, which ends at (140, 100); and one inside the small clip at (20, 80),
  // beneath the half-opaque layer.
  const Bounds spots[] = {rect(60, 40, 20, 16), rect(12, 12, 20, 16), rect(120, 90, 24, 16),
                          rect(24, 84, 10, 10)};
  for (float scale : {1.0f, 2.0f}) {
    for (const Bounds& spot : spots) {
      Scene before, after;
      clipped_spot_scene(before, spot, rgb(0xffffff));
      clipped_spot_scene(after, spot, rgb(0xbf8700));
      const ImageDiff diff = repainted_against_whole(before, after, {px(160), px(120)}, scale);
      EXPECT_TRUE(diff.matches()) << "at scale " << scale << ", the spot at " << spot.left().f()
                                  << "," << spot.top().f() << ": " << diff.differing_pixels
                                  << " pixels differ, by up to " << diff.max_delta;
    }
  }
}

// What stands beside a spot that changes, reaching into its tile (at scale 1 the tile from 64 to
// 96) by a part of a pixel, a sampled edge, a blur or a glyph's tail, or ending just short of it.
using Beside = std::function<void(Scene&)>;

// An icon filled to its edges, so that its edge pixels show where it is sampled.
constexpr const char* kBlock =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<rect width="24" height="24" rx="3" fill="currentColor"/></svg>)";

void spot_beside_scene(Scene& s, const Beside& beside, Rgba spot) {
  IconSet::shared().add("block", std::string_view(kBlock));
  s.quad(box(rect(0, 0, 160, 160), rgb(0xf6f8fa)));
  beside(s);
  // Spans 68 to 92 both ways, so at scale 1 the change stays 4 px inside the tile. What was
  // painted beside it is the same in both scenes, yet its part within the tile has to be painted
  // again.
  s.quad(box(rect(68, 68, 24, 24), spot, 3));
}

// Each case puts one shape at the edge of the changed tile. If the shape were wrongly judged to
// lie outside, its sliver in the tile would be missing after the repaint and the comparison would
// fail.
TEST(RenderScene, WhatReachesAChangedSpotFromBesideItPaintsAsTheWholeFrame) {
  auto& ts = TextSystem::shared();
  // Rows lower than the glyphs, so that their tails and accents stand out of the row.
  auto text = [&](Scene& s, std::string_view line, Point at) {
    s.text(*ts.layout(TextRequest{std::string(line), text_runs(line, 13, rgb(0x1f2328)), px(8)}),
           at);
  };
  auto stroke = [](Scene& s, std::vector<Point> points, float width) {
    PathStroke p;
    p.points = std::move(points);
    p.width = px(width);
    p.color = rgb(0x0969da);
    s.path(p);
  };
  // The sums decide each case. The first icon ends at 40 + 24 = 64, exactly on the tile's edge;
  // the second at 64.5, half a pixel into it; the third at 40.25 + 23.5 = 63.75, short of the edge
  // by its box alone. The turned icon's box ends at 62, but its corners swing out past 64.
  const std::pair<const char*, Beside> cases[] = {
      {"an icon ending at the tile",
       [](Scene& s) { s.svg("block", rect(40, 70, 24, 24), rgb(0x0969da)); }},
      {"an icon on a half pixel",
       [](Scene& s) { s.svg("block", rect(40.5f, 70, 24, 24), rgb(0x0969da)); }},
      {"an icon whose raster is wider than it",
       [](Scene& s) { s.svg("block", rect(40.25f, 70, 23.5f, 24), rgb(0x0969da)); }},
      {"an icon below the tile on a half pixel",
       [](Scene& s) { s.svg("block", rect(70, 96.5f, 24, 24), rgb(0x0969da)); }},
      {"a turned icon",
       [](Scene& s) { s.svg("block", rect(38, 70, 24, 24), rgb(0x0969da), float(M_PI / 4)); }},
      {"a box ending at the tile",
       [](Scene& s) { s.quad(box(rect(20, 64, 44, 40), rgb(0xcf222e), 6)); }},
      {"a box ending in a pixel of it",
       [](Scene& s) { s.quad(box(rect(20, 60, 44.25f, 40), rgb(0xcf222e), 6)); }},
      {"a dashed border ending at it",
       [](Scene& s) {
         Quad q = box(rect(20, 30, 44.5f, 60), rgba(0), 4, 2, rgb(0x1f2328));
         q.border_style = BorderStyle::Dashed;
         s.quad(q);
       }},
      {"a blurred shadow",
       [](Scene& s) {
         // The shadow's box ends at x 60, so it is the blur of 8 that carries it over the edge at
         // 64.
         s.shadow(rect(20, 70, 40, 20), Corners<Pixels>::all(px(4)),
                  {rgba(0x00000060), {px(0), px(2)}, px(8), px(0)});
       }},
      {"a spread shadow",
       [](Scene& s) {
         // With no blur, the box's end at 60 plus the spread of 2.5 and the offset of 1.5 comes to
         // exactly 64.
         s.shadow(rect(20, 70, 40, 20), Corners<Pixels>::all(px(4)),
                  {rgba(0x00000060), {px(1.5f), px(0)}, px(0), px(2.5f)});
       }},
      {"text whose tails hang over the tile",
       [&](Scene& s) {
         // The row is 8 px high and ends at y 61, above the tile, so what reaches into it is the
         // tails of the letters.
         text(s, "gjpqy gjpqy gjpqy", {px(66), px(53)});
       }},
      {"text under the tile",
       [&](Scene& s) {
         // The row starts at y 96.5, below the tile, and the accents on the capitals stand up out
         // of it.
         text(s, "\u00c9t\u00c9 \u00c5ngstr\u00f6m", {px(66), px(96.5f)});
       }},
      {"text ending beside it",
       [&](Scene& s) {
         text(s, "Wide words", {px(0), px(70)});
       }},
      {"a stroke ending short of it",
       [&](Scene& s) {
         // The line's end at x 62.5 plus half its width of 3 comes to 64, the very edge of the
         // tile.
         stroke(s, {{px(20), px(70)}, {px(62.5f), px(80)}}, 3);
       }},
      {"a layer beside it",
       [](Scene& s) {
         s.push_layer(0.5f);
         s.quad(box(rect(30, 66, 34.5f, 20), rgb(0x8250df), 4));
         s.pop_layer();
       }},
      {"a clip over its edge",
       [](Scene& s) {
         // The green box covers part of the spot's area, but the clip lets it show just from x
         // 95.5, which is the last half pixel of the tile. The spot itself must stay uncovered.
         s.push_clip(rect(95.5f, 60, 30, 40), Corners<Pixels>::all(px(4)));
         s.quad(box(rect(80, 50, 60, 60), rgb(0x2da44e)));
         s.pop_clip();
       }},
  };
  for (float scale : {1.0f, 2.0f}) {
    for (const auto& [what, beside] : cases) {
      Scene before, after;
      spot_beside_scene(before, beside, rgb(0xffffff));
      spot_beside_scene(after, beside, rgb(0xbf8700));
      const ImageDiff diff = repainted_against_whole(before, after, {px(160), px(160)}, scale);
      EXPECT_TRUE(diff.matches()) << "at scale " << scale << ", " << what << ": "
                                  << diff.differing_pixels << " pixels differ, by up to "
                                  << diff.max_delta;
    }
  }
}

// Icons are told apart by their names: names that differ only in one byte, at the start, in the
// middle of a long name or in its last few bytes, each show their own icon.
TEST(RenderScene, AnIconWhoseNameChangesByOneByteIsPainted) {
  constexpr const char* kCross =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )"
      R"(fill="none" stroke="currentColor" stroke-width="2.5"><path d="M5 5l14 14M19 5L5 19"/></svg>)";
  // The pairs vary the length of the name and the place where it differs, from a single letter to
  // names of over twenty bytes. In the last pair the lengths differ as well.
  const std::pair<const char*, const char*> names[] = {
      {"a", "b"},
      {"check-a", "check-b"},
      {"icon/chk", "icon/chx"},
      {"icon/check", "icon/chexk"},
      {"icons/check-mark-big-a", "icons/check-mark-big-b"},
      {"x-icons/check-mark-big", "y-icons/check-mark-big"},
      {"icons/check-mark-bigger", "icons/check-mark-biggest"},
  };
  for (float scale : {1.0f, 2.0f})
    for (const auto& [was, now] : names) {
      IconSet::shared().add(was, std::string_view(kCheck));
      IconSet::shared().add(now, std::string_view(kCross));
      // Place, size and colour are the same for both names, so the name is all that sets the two
      // scenes apart. A renderer that took them for equal would leave the check mark standing
      // where the cross belongs.
      auto icon_scene = [](Scene& s, std::string_view name) {
        s.quad(box(rect(0, 0, 96, 64), rgb(0xf6f8fa)));
        s.svg(name, rect(36, 20, 24, 24), rgb(0x0969da));
      };
      Scene before, after;
      icon_scene(before, was);
      icon_scene(after, now);
      const ImageDiff diff = repainted_against_whole(before, after, {px(96), px(64)}, scale);
      EXPECT_TRUE(diff.matches()) << "at scale " << scale << ", from " << was << " to " << now
                                  << ": " << diff.differing_pixels << " pixels differ, by up to "
                                  << diff.max_delta;
    }
}

}  // namespace
}  // namespace ui
