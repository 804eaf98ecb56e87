#pragma once
// The colours the window draws with, by role, taken from the installed theme and the sidebar's
// palette for its dark flag.
#include "ui/src/color.h"
#include "ui/src/geometry.h"

namespace app {

struct Theme;

struct WindowColors {
  ui::Rgba background;
  ui::Rgba sidebar;
  ui::Rgba border;
  ui::Rgba text;
  ui::Rgba text_muted;
  ui::Rgba text_faint;
  ui::Rgba hover;
  ui::Rgba selected;
  ui::Rgba tint;
  ui::Rgba accent;
  ui::Rgba red;
  ui::Rgba bubble;
  ui::Rgba notice;
  ui::Rgba notice_text;
  // The theme's base text size; the window's texts are fractions of it (n/15 of it for a text
  // that is n px at the default 15).
  float font_size = 15;

  ui::Pixels text_size(float n) const { return ui::px(n * font_size / 15); }
};

WindowColors window_colors(const Theme& theme);

}  // namespace app
