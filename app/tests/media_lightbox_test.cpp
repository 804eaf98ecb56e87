// The lightbox's zoom steps, its label, the scale a picture is drawn at and where its stage is
// scrolled so that a zoom keeps the picture's centre.
#include "app/src/views/media/lightbox.h"

#include <gtest/gtest.h>

namespace {

TEST(Lightbox, ZoomStepsGoBetweenFitAnd200Percent) {
  // z: "−", "+", click on the picture.
  const std::tuple<float, float, float, float> steps[] = {
      {0, 0, 1, 1}, {1, 0, 2, 2}, {1.5f, 1, 2, 2}, {2, 1, 2, 0}, {3, 1, 2, 0},
  };
  for (const auto& [z, out, in, click] : steps) {
    EXPECT_EQ(app::lightbox_zoom_out(z), out) << z;
    EXPECT_EQ(app::lightbox_zoom_in(z), in) << z;
    EXPECT_EQ(app::lightbox_click_zoom(z), click) << z;
  }
  EXPECT_EQ(app::lightbox_zoom_label(0), "Fit");
  EXPECT_EQ(app::lightbox_zoom_label(1), "100%");
  EXPECT_EQ(app::lightbox_zoom_label(2), "200%");
}

TEST(Lightbox, FittingShrinksIntoTheWindowAndNeverEnlarges) {
  EXPECT_NEAR(app::lightbox_scale(1280, 820, 4000, 3000, 0), 692.0f / 3000, 1e-6);
  EXPECT_EQ(app::lightbox_scale(1280, 820, 100, 50, 0), 1);
  EXPECT_NEAR(app::lightbox_scale(150, 150, 800, 400, 0), 80.0f / 800, 1e-6) << "80 at least";
  EXPECT_EQ(app::lightbox_scale(1280, 820, 4000, 3000, 2), 2);
  // Without a natural size the window's own stands in.
  EXPECT_LT(app::lightbox_scale(1280, 820, 1280, 820, 0), 1);
}

TEST(Lightbox, AZoomKeepsThePointAtTheStagesCentreThere) {
  const ui::Size stage{ui::px(1000), ui::px(700)};
  const ui::Size picture{ui::px(2000), ui::px(1000)};
  struct Case {
    const char* what;
    float before, after;
    ui::Point offset, expected;
  };
  // The content is the picture and 24 px on each side; the stage's centre is (500, 350).
  const Case cases[] = {
      // Fitted (centred), then 100 %: the picture's centre (1000, 500) comes to the centre.
      {"fit to 100 %", 0.45f, 1, {}, {ui::px(500 - 1000 - 24), ui::px(350 - 500 - 24)}},
      // At 100 %, scrolled so that (1200, 600) of the picture is at the centre; at 200 % the
      // same point, now (2400, 1200), is there.
      {"100 to 200 %",
       1,
       2,
       {ui::px(500 - 1200 - 24), ui::px(350 - 600 - 24)},
       {ui::px(500 - 2400 - 24), ui::px(350 - 1200 - 24)}},
      // Not scrolled: the point at the centre, (476, 326), stays there too.
      {"not scrolled", 1, 2, {}, {ui::px(500 - 952 - 24), ui::px(350 - 652 - 24)}},
      // Back to a size that fits: centred, not scrolled.
      {"back to fit", 2, 0.45f, {ui::px(-900), ui::px(-300)}, {}},
  };
  for (const Case& c : cases) {
    const ui::Point got =
        app::lightbox_offset_for_zoom(stage, picture, c.before, c.after, c.offset);
    EXPECT_NEAR(got.x.f(), c.expected.x.f(), 0.01f) << c.what;
    EXPECT_NEAR(got.y.f(), c.expected.y.f(), 0.01f) << c.what;
  }
}

}  // namespace
