// The theme: which version the settings and the appearance choose, its colours, installing it
// only when it changed, and the sidebar palette.
#include "app/src/settings/theme.h"
#include "ui/src/platform/headless/headless.h"

#include <gtest/gtest.h>

namespace {

using app::Appearance;
using app::ThemeMode;

// Every setting other than mode and font size keeps its default, so two themes built through this
// helper can differ only by those two and by the appearance given to make_theme.
app::AppSettings with_theme(ThemeMode mode, std::uint8_t font_size = 15) {
  app::AppSettings s;
  s.theme = mode;
  s.font_size = font_size;
  return s;
}

// The appearance counts only in System mode. The Light and Dark rows pass the opposite appearance
// on purpose, so a fixed mode that let the appearance through would fail. The last row casts 7 to
// a mode and expects dark even under a Light appearance: such a value is treated neither as Light
// nor as System.
TEST(MakeTheme, ChoosesTheVersionBySettingAndAppearance) {
  struct Case {
    ThemeMode mode;
    Appearance appearance;
    bool dark;
  };
  const Case cases[] = {
      {ThemeMode::System, Appearance::Light, false},
      {ThemeMode::System, Appearance::VibrantLight, false},
      {ThemeMode::System, Appearance::Dark, true},
      {ThemeMode::System, Appearance::VibrantDark, true},
      {ThemeMode::Light, Appearance::Dark, false},
      {ThemeMode::Light, Appearance::VibrantDark, false},
      {ThemeMode::Dark, Appearance::Light, true},
      {static_cast<ThemeMode>(7), Appearance::Light, true},
  };
  for (const Case& c : cases) {
    const app::Theme t = app::make_theme(with_theme(c.mode), c.appearance);
    EXPECT_EQ(t.dark, c.dark) << int(c.mode) << " " << int(c.appearance);
    // Ties the flag to the colours: a theme that set dark but kept the light colour set would pass
    // the check above and fail here.
    EXPECT_EQ(t.colors.background, c.dark ? ui::rgb(0x191919) : ui::rgb(0xffffff));
    EXPECT_EQ(t.ui_font, "Segoe UI");
    EXPECT_EQ(t.serif_font, "Georgia");
    EXPECT_EQ(t.mono_font, "Consolas");
  }
}

TEST(MakeTheme, AccentIsSharedAndOnlyItsStrongAndSoftFormsDiffer) {
  const app::Theme light = app::make_theme(with_theme(ThemeMode::Light), Appearance::Light);
  const app::Theme dark = app::make_theme(with_theme(ThemeMode::Dark), Appearance::Light);
  EXPECT_EQ(light.colors.accent, ui::rgb(0xd97757));
  EXPECT_EQ(dark.colors.accent, ui::rgb(0xd97757));
  EXPECT_EQ(light.colors.accent_strong, ui::rgb(0xc6613f));
  EXPECT_EQ(dark.colors.accent_strong, ui::rgb(0xe58a6b));
  EXPECT_EQ(light.colors.accent_soft, ui::rgb(0xd97757).with_alpha(0.12f));
  EXPECT_EQ(dark.colors.accent_soft, ui::rgb(0xd97757).with_alpha(0.16f));
  // Hover is a translucent ink, not a solid colour. In the light theme it is 0x191919 at 5.5%, the
  // same value as that theme's text, which the last line of this test equates with the dark
  // background.
  EXPECT_EQ(light.colors.hover, ui::rgb(0x191919).with_alpha(0.055f));
  EXPECT_EQ(dark.colors.hover, ui::rgb(0xefefef).with_alpha(0.065f));
  EXPECT_EQ(light.colors.sky, ui::rgb(0x4078f2));
  EXPECT_EQ(dark.colors.sky, ui::rgb(0x61afef));
  EXPECT_EQ(light.colors.text, dark.colors.background);
}

TEST(SidebarPalette, FollowsTheDarkFlagAndItsBackgroundIsTheThemesSurface) {
  const app::SidebarPalette light = app::sidebar_palette(false);
  const app::SidebarPalette dark = app::sidebar_palette(true);
  // sidebar_palette takes only the dark flag and never sees a Theme, so this equality is what
  // keeps its background in step with the surface colour make_theme gives.
  EXPECT_EQ(light.background,
            app::make_theme(with_theme(ThemeMode::Light), Appearance::Light).colors.surface);
  EXPECT_EQ(dark.background,
            app::make_theme(with_theme(ThemeMode::Dark), Appearance::Light).colors.surface);
  EXPECT_EQ(light.tint, ui::rgba(0, 0, 0, 0.07f));
  EXPECT_EQ(dark.tint, ui::rgba(1, 1, 1, 0.1f));
  EXPECT_EQ(light.fill_alt, ui::rgb(0xefeeee));
  EXPECT_EQ(dark.selected, ui::rgb(0x424243));
}

TEST(ApplyTheme, InstallsANewThemeOnlyWhenItDiffers) {
  ui::headless::TestApp t;
  ui::App& a = t.app();
  EXPECT_TRUE(app::apply_theme(a, with_theme(ThemeMode::Light), Appearance::Dark));
  // Keeps the address, not a copy, so the later comparison can tell the installed object staying
  // in place from an equal one put elsewhere.
  const app::Theme* installed = &app::current_theme(a);
  EXPECT_FALSE(installed->dark);

  // A fixed light theme ignores the system turning dark: the installed value stays.
  EXPECT_FALSE(app::apply_theme(a, with_theme(ThemeMode::Light), Appearance::Light));
  EXPECT_EQ(&app::current_theme(a), installed);

  // The font size alone makes a new theme that differs only there.
  app::Theme before = app::current_theme(a);
  EXPECT_TRUE(app::apply_theme(a, with_theme(ThemeMode::Light, 18), Appearance::Light));
  app::Theme after = app::current_theme(a);
  EXPECT_EQ(after.font_size, 18.0f);
  // Levelling the one field that may differ lets a single comparison cover all the others.
  after.font_size = before.font_size;
  EXPECT_EQ(after, before);

  // Following the system, a dark appearance recolours.
  EXPECT_TRUE(app::apply_theme(a, with_theme(ThemeMode::System, 18),
                               app::appearance_of(ui::Appearance::Dark)));
  EXPECT_TRUE(app::current_theme(a).dark);
}

TEST(CurrentThemeDeathTest, StopsTheProcessBeforeOneIsInstalled) {
  // The threadsafe style runs the child process from the start of the test binary instead of
  // continuing from a fork. It has to be set before EXPECT_DEATH reads it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        ui::headless::TestApp t;
        (void)app::current_theme(t.app());
      },
      "no global");
}

}  // namespace
