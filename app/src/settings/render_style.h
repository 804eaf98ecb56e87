#pragma once
// What the root render works from: the installed theme with a few numbers that follow the font
// size and the appearance. The three weights and the factor are the hue, saturation, lightness
// and alpha of the brand's ink, which the intro's mark and its progress are drawn in.
#include <string_view>

#include "app/src/settings/theme.h"
#include "ui/src/color.h"

namespace app {

struct RenderStyle {
  std::string_view ui_font;
  std::string_view serif_font;
  std::string_view mono_font;
  ThemeColors colors;
  float first_weight = 0;
  float second_weight = 0;
  float third_weight = 0;
  float factor = 1.0f;
  float scale = 1.0f;  // font size / 15

  // The ink: the three weights and the factor read as a colour.
  ui::Rgba ink() const { return ui::hsla(first_weight, second_weight, third_weight, factor); }

  friend bool operator==(const RenderStyle&, const RenderStyle&) = default;
};

RenderStyle derive_render_style(const Theme& theme);

}  // namespace app
