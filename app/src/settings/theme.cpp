/*
 * Derives the theme from the settings and the system appearance and installs it as an application
 * global. `apply_theme` builds a theme and compares it with the installed one, while the other
 * functions read the global or pick a palette.
 */
#include "app/src/settings/theme.h"

#include "ui/src/app.h"
#include "ui/src/platform.h"

namespace app {

namespace {

// Each macro turns a row into one initializer and ignores the name, so the rows must follow the
// order of the struct's fields.
#define QV_LIGHT_COLOR(name, light, light_alpha, dark, dark_alpha) \
  ui::rgb(light).with_alpha(light_alpha),
#define QV_DARK_COLOR(name, light, light_alpha, dark, dark_alpha) \
  ui::rgb(dark).with_alpha(dark_alpha),

constexpr ThemeColors kLightColors{QV_THEME_COLOR_ROWS(QV_LIGHT_COLOR)};
constexpr ThemeColors kDarkColors{QV_THEME_COLOR_ROWS(QV_DARK_COLOR)};
constexpr SidebarPalette kLightSidebar{QV_SIDEBAR_COLOR_ROWS(QV_LIGHT_COLOR)};
constexpr SidebarPalette kDarkSidebar{QV_SIDEBAR_COLOR_ROWS(QV_DARK_COLOR)};

#undef QV_LIGHT_COLOR
#undef QV_DARK_COLOR

bool choose_dark(ThemeMode mode, Appearance appearance) {
  switch (mode) {
    case ThemeMode::Light: return false;
    // Only this mode looks at the appearance; a mode not listed here comes out dark.
    case ThemeMode::System:
      return appearance == Appearance::Dark || appearance == Appearance::VibrantDark;
    default: return true;
  }
}

}  // namespace

Appearance appearance_of(ui::Appearance appearance) {
  return appearance == ui::Appearance::Dark ? Appearance::Dark : Appearance::Light;
}

Theme make_theme(const AppSettings& settings, Appearance appearance) {
  Theme theme;
  theme.dark = choose_dark(settings.theme, appearance);
  theme.colors = theme.dark ? kDarkColors : kLightColors;
  theme.font_size = static_cast<float>(settings.font_size);
  return theme;
}

SidebarPalette sidebar_palette(bool dark) { return dark ? kDarkSidebar : kLightSidebar; }

const Theme& current_theme(ui::App& app) { return app.global<Theme>(); }

Theme theme_or_default(ui::App& app, Appearance appearance) {
  // Before a theme is installed, one is built from default settings without being stored.
  if (const Theme* installed = app.try_global<Theme>()) return *installed;
  return make_theme(AppSettings{}, appearance);
}

bool apply_theme(ui::App& app, const AppSettings& settings, Appearance appearance) {
  Theme theme = make_theme(settings, appearance);
  const Theme* installed = app.try_global<Theme>();
  // Decided before the move below empties `theme`. Windows are refreshed even when the theme is
  // equal, and the result tells whether it was replaced.
  const bool replace = !installed || !(*installed == theme);
  if (replace) app.set_global(std::move(theme));
  app.refresh_windows();
  return replace;
}

}  // namespace app
