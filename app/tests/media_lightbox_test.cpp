// The lightbox's zoom steps, its label and the scale a picture is drawn at.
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

}  // namespace
