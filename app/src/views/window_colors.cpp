/*
 * Picks the window's colours from the theme itself and from the sidebar palette that matches its
 * dark flag.
 */
#include "app/src/views/window_colors.h"

#include "app/src/settings/theme.h"

namespace app {

WindowColors window_colors(const Theme& theme) {
  const ThemeColors& t = theme.colors;
  const SidebarPalette s = sidebar_palette(theme.dark);
  // A notice swaps the theme's text and background colours, so it stands out from the window
  // around it.
  return {.background = t.background,
          .sidebar = s.background,
          .border = s.border,
          .text = t.text,
          .text_muted = s.text_muted,
          .text_faint = s.text_faint,
          .hover = s.hover,
          .selected = s.selected,
          .tint = s.tint,
          .accent = t.accent,
          .red = t.red,
          .bubble = t.warm_surface_strong,
          .notice = t.text,
          .notice_text = t.background,
          .font_size = theme.font_size};
}

}  // namespace app
