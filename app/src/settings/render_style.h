#pragma once
// What the root render works from: the installed theme with a few numbers that follow the font
// size and the appearance.
#include <string_view>

#include "app/src/settings/theme.h"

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

  friend bool operator==(const RenderStyle&, const RenderStyle&) = default;
};

RenderStyle derive_render_style(const Theme& theme);

}  // namespace app
