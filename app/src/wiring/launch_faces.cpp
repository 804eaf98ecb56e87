#include "app/src/wiring/launch_faces.h"

#include "app/src/settings/render_style.h"
#include "app/src/settings/theme.h"
#include "app/src/views/intro/brand_hero.h"

#include <algorithm>

namespace app {

std::vector<ui::TextRun> launch_faces() {
  const Theme theme;
  std::vector<ui::TextRun> faces = intro_faces(theme);
  ui::TextRun window;
  window.font.family = std::string(derive_render_style(theme).ui_font);
  window.font_size = ui::px(theme.font_size);
  if (std::ranges::find(faces, window) == faces.end()) faces.push_back(window);
  return faces;
}

}  // namespace app
