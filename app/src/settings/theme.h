#pragma once
// The application's look: three font families, one palette in a light and a dark version, the
// base font size, and which version is in force. One value for the whole process, installed as a
// global of the UI application and replaced whole, never edited in place.
#include <cstdint>
#include <string_view>

#include "app/src/settings/app_settings.h"
#include "ui/src/color.h"

namespace ui {
class App;
enum class Appearance;
}  // namespace ui

namespace app {

// What the platform reports for a window.
enum class Appearance : std::uint8_t { Light, VibrantLight, Dark, VibrantDark };

// The framework tells light from dark only.
Appearance appearance_of(ui::Appearance appearance);

// The theme's colours: name, light (RGB, alpha), dark (RGB, alpha).
#define QV_THEME_COLOR_ROWS(X)                     \
  X(background, 0xffffff, 1, 0x191919, 1)          \
  X(surface, 0xfdfcfc, 1, 0x212122, 1)             \
  X(surface_raised, 0xffffff, 1, 0x303030, 1)      \
  X(surface_subtle, 0xf7f7f7, 1, 0x222222, 1)      \
  X(border, 0xebebeb, 1, 0x2c2c2c, 1)              \
  X(border_strong, 0xdddddd, 1, 0x414141, 1)       \
  X(text, 0x191919, 1, 0xefefef, 1)                \
  X(text_muted, 0x666666, 1, 0x9c9c9c, 1)          \
  X(text_faint, 0x888888, 1, 0x838383, 1)          \
  X(accent, 0xd97757, 1, 0xd97757, 1)              \
  X(accent_strong, 0xc6613f, 1, 0xe58a6b, 1)       \
  X(accent_soft, 0xd97757, 0.12f, 0xd97757, 0.16f) \
  X(hover, 0x191919, 0.055f, 0xefefef, 0.065f)     \
  X(warm_surface, 0xf0eee6, 1, 0x1b1b1a, 1)        \
  X(warm_surface_strong, 0xeae8de, 1, 0x383835, 1) \
  X(green_soft, 0xe8f3ec, 1, 0x1e3a2a, 1)          \
  X(green_deep, 0x1e6b3a, 1, 0x8ad3a4, 1)          \
  X(red_soft, 0xfbeae6, 1, 0x3e2420, 1)            \
  X(red_deep, 0xa33b2a, 1, 0xf0917e, 1)            \
  X(green, 0x2f8a5b, 1, 0x63c08c, 1)               \
  X(red, 0xc0392b, 1, 0xef8a7c, 1)                 \
  X(blue, 0x2f6fdb, 1, 0x3b74d6, 1)                \
  X(purple, 0xa626a4, 1, 0xc678dd, 1)              \
  X(leaf, 0x50a14f, 1, 0x98c379, 1)                \
  X(slate, 0xa0a1a7, 1, 0x7f848e, 1)               \
  X(amber, 0xb76b01, 1, 0xd19a66, 1)               \
  X(sky, 0x4078f2, 1, 0x61afef, 1)

// The sidebar's own colours, by the theme's dark flag.
#define QV_SIDEBAR_COLOR_ROWS(X)           \
  X(background, 0xfdfcfc, 1, 0x212122, 1)  \
  X(border, 0xe3e2e2, 1, 0x383838, 1)      \
  X(text, 0x1a1919, 1, 0xefefef, 1)        \
  X(text_muted, 0x656565, 1, 0x9f9f9f, 1)  \
  X(text_faint, 0x8a8989, 1, 0x8b8b8c, 1)  \
  X(hover, 0xf0efef, 1, 0x323233, 1)       \
  X(selected, 0xe3e2e2, 1, 0x424243, 1)    \
  X(tint, 0x000000, 0.07f, 0xffffff, 0.1f) \
  X(field, 0xffffff, 1, 0x2c2c2d, 1)       \
  X(fill, 0xe3e2e2, 1, 0x3d3d3e, 1)        \
  X(fill_alt, 0xefeeee, 1, 0x3e3e3f, 1)

#define QV_COLOR_MEMBER(name, light, light_alpha, dark, dark_alpha) ui::Rgba name;

struct ThemeColors {
  QV_THEME_COLOR_ROWS(QV_COLOR_MEMBER)
  friend bool operator==(const ThemeColors&, const ThemeColors&) = default;
};

struct SidebarPalette {
  QV_SIDEBAR_COLOR_ROWS(QV_COLOR_MEMBER)
  friend bool operator==(const SidebarPalette&, const SidebarPalette&) = default;
};

#undef QV_COLOR_MEMBER

struct Theme {
  std::string_view ui_font = "Segoe UI";
  std::string_view serif_font = "Georgia";
  std::string_view mono_font = "Consolas";
  ThemeColors colors;
  float font_size = kDefaultFontSize;
  bool dark = false;

  friend bool operator==(const Theme&, const Theme&) = default;
};

// The theme for these settings in a window of this appearance.
Theme make_theme(const AppSettings& settings, Appearance appearance);
SidebarPalette sidebar_palette(bool dark);

// The installed theme; reading it before one is installed stops the process.
const Theme& current_theme(ui::App& app);
// The installed theme, or, in a window opened without start-up (a test's own), the default theme
// of the window's appearance.
Theme theme_or_default(ui::App& app, Appearance appearance);
// Installs the theme for the settings and appearance unless an equal one is installed already;
// either way the windows are drawn again. True when a new theme was installed.
bool apply_theme(ui::App& app, const AppSettings& settings, Appearance appearance);

}  // namespace app
