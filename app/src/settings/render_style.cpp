/*
 * Builds the render style from a theme: fonts and colours carry over, a font size of 18 gives
 * scale 1.2, and the weights depend on `dark`.
 */
#include "app/src/settings/render_style.h"

namespace app {

RenderStyle derive_render_style(const Theme& theme) {
  RenderStyle style{theme.ui_font, theme.serif_font, theme.mono_font, theme.colors};
  style.scale = theme.font_size / 15.0f;
  if (theme.dark) {
    style.first_weight = 0.31f;
    style.second_weight = 0.2604167f;
    style.third_weight = 0.6235294f;
  } else {
    style.first_weight = 0.3469388f;
    style.second_weight = 0.2462311f;
    style.third_weight = 0.3901961f;
  }
  style.factor = 1.0f;
  return style;
}

}  // namespace app
