#pragma once
// The theme's colours as every view names them, by role, with the sidebar's own palette beside
// them: one projection of the installed theme, made once a frame and handed down. Texts are
// sized as fractions of the theme's base size (n/15 of it for a text that is n px at the
// default 15).
#include "app/src/markdown/highlight.h"
#include "app/src/settings/theme.h"
#include "ui/src/color.h"
#include "ui/src/geometry.h"

namespace app {

struct ViewColors {
  ui::Rgba background, surface_raised, surface_subtle;
  ui::Rgba border_subtle, border;
  ui::Rgba text, muted_text, faint_text;
  ui::Rgba accent, accent_strong, accent_soft;
  ui::Rgba hover_overlay, code_background, selection;
  ui::Rgba added_background, added_text, removed_background, removed_text;
  ui::Rgba success_text, error_text, danger, danger_soft, blue;
  ui::Rgba syntax_keyword, syntax_string, syntax_comment, syntax_number, syntax_function;
  SidebarPalette sidebar;
  float font_size = kDefaultFontSize;

  ui::Pixels text_size(float n) const { return ui::px(n * font_size / 15); }
};

ViewColors view_colors(const Theme& theme);

// The colour highlighted code of kind `kind` is drawn in.
ui::Rgba token_colour(TokenKind kind, const ViewColors& c);

}  // namespace app
