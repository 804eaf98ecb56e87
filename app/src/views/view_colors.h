#pragma once
// The theme's colours as every view names them, by role, with the sidebar's own palette beside
// them: one projection of the installed theme's render style, made once a frame and handed
// down. Texts are sized by the style's scale (n/15 of the base size for a text that is n px at
// the default 15).
#include "app/src/markdown/highlight.h"
#include "app/src/settings/render_style.h"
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
  // The brand's ink, by appearance.
  ui::Rgba ink;
  SidebarPalette sidebar;
  float font_size = kDefaultFontSize;
  float scale = 1;  // the font size against 15
  // How much darker a backdrop lays itself over the window than its alpha says: black over a
  // dark window hardly shows, so the dark theme's backdrops are laid on twice as thick.
  float scrim_gain = 1;

  ui::Pixels text_size(float n) const { return ui::px(n * scale); }
  // The backdrop behind a dialog, black at `alpha` in the light theme.
  ui::Rgba scrim(float alpha) const;
};

ViewColors view_colors(const RenderStyle& style, const Theme& theme);
// The colours of the theme's render style.
ViewColors view_colors(const Theme& theme);

// The colour highlighted code of kind `kind` is drawn in.
ui::Rgba token_colour(TokenKind kind, const ViewColors& c);

}  // namespace app
