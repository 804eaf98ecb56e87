// The render style derived from the theme: its scale and its weights by appearance, and the views
// drawing with it: text sizes by its scale, the brand's ink from its weights.
#include "app/src/settings/render_style.h"
#include "app/src/views/intro/brand_hero.h"
#include "app/src/views/view_colors.h"

#include <gtest/gtest.h>

namespace {

app::Theme theme(bool dark, float font_size) {
  app::AppSettings s;
  s.theme = dark ? app::ThemeMode::Dark : app::ThemeMode::Light;
  s.font_size = static_cast<std::uint8_t>(font_size);
  return app::make_theme(s, app::Appearance::Light);
}

TEST(DeriveRenderStyle, ScaleFollowsTheFontSize) {
  EXPECT_FLOAT_EQ(app::derive_render_style(theme(false, 15)).scale, 1.0f);
  EXPECT_FLOAT_EQ(app::derive_render_style(theme(false, 12)).scale, 0.8f);
  EXPECT_FLOAT_EQ(app::derive_render_style(theme(false, 20)).scale, 1.3333334f);
}

TEST(DeriveRenderStyle, CopiesTheThemeAndPicksTheWeightsByAppearance) {
  const app::Theme light_theme = theme(false, 15);
  const app::RenderStyle light = app::derive_render_style(light_theme);
  EXPECT_EQ(light.ui_font.data(), light_theme.ui_font.data());  // shared, not copied
  EXPECT_EQ(light.mono_font, "Consolas");
  EXPECT_EQ(light.colors, light_theme.colors);
  EXPECT_EQ(light.first_weight, 0.3469388f);
  EXPECT_EQ(light.second_weight, 0.2462311f);
  EXPECT_EQ(light.third_weight, 0.3901961f);
  EXPECT_EQ(light.factor, 1.0f);

  // Between versions with the same colours only the three weights change.
  app::Theme dark_theme = light_theme;
  dark_theme.dark = true;
  app::RenderStyle dark = app::derive_render_style(dark_theme);
  EXPECT_EQ(dark.first_weight, 0.31f);
  EXPECT_EQ(dark.second_weight, 0.2604167f);
  EXPECT_EQ(dark.third_weight, 0.6235294f);
  dark.first_weight = light.first_weight;
  dark.second_weight = light.second_weight;
  dark.third_weight = light.third_weight;
  EXPECT_EQ(dark, light);
}

TEST(DeriveRenderStyle, IsWhatTheViewsDrawWith) {
  for (const bool dark : {false, true})
    for (const float size : {12.0f, 15.0f, 20.0f}) {
      const app::Theme t = theme(dark, size);
      const app::RenderStyle style = app::derive_render_style(t);
      const app::ViewColors c = app::view_colors(t);
      EXPECT_FLOAT_EQ(c.text_size(13).f(), 13 * style.scale) << dark << " " << size;
      EXPECT_EQ(c.ink, style.ink());
      const app::HeroPalette hero = app::hero_palette(t);
      EXPECT_EQ(hero.ink, style.ink());
      EXPECT_FLOAT_EQ(hero.scale, style.scale);
    }
  // The weights read as hue, saturation and lightness: a green, lighter in the dark theme.
  const ui::Rgba light = app::derive_render_style(theme(false, 15)).ink();
  const ui::Rgba dark = app::derive_render_style(theme(true, 15)).ink();
  EXPECT_GT(light.g, light.r);
  EXPECT_GT(light.g, light.b);
  EXPECT_GT(dark.r + dark.g + dark.b, light.r + light.g + light.b);
  EXPECT_EQ(dark.a, 1.0f);
}

}  // namespace
