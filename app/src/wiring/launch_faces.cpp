/*
 * Picks the text runs for the first frame from a default-constructed theme, so a saved theme or
 * font size plays no part in the choice.
 */
#include "app/src/wiring/launch_faces.h"

#include "app/src/settings/render_style.h"
#include "app/src/settings/theme.h"
#include "app/src/views/intro/brand_hero.h"

namespace app {

std::vector<ui::TextRun> launch_faces(bool intro) {
  const Theme theme;
  if (intro) return intro_faces(theme);
  ui::TextRun window;
  window.font.family = std::string(derive_render_style(theme).ui_font);
  window.font_size = ui::px(theme.font_size);
  return {window};
}

}  // namespace app
