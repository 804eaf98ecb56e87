#pragma once
// The colours the window draws with, by role, taken from the installed theme and the sidebar's
// palette for its dark flag.
#include "ui/src/color.h"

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
};

WindowColors window_colors(const Theme& theme);

}  // namespace app
