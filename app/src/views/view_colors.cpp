/*
 * Projects a theme and its render style onto the colour roles that views ask for, so that views
 * need not know the theme's own colour names. Backdrops and highlighted code get their colours
 * from the finished projection.
 */
#include "app/src/views/view_colors.h"

#include <algorithm>

namespace app {

namespace {

constexpr float kDarkScrimGain = 2;
// A backdrop never hides the window behind it.
constexpr float kMostScrim = 0.8f;

}  // namespace

ViewColors view_colors(const Theme& theme) {
  return view_colors(derive_render_style(theme), theme);
}

// The style must be derived from this same theme: colours and scale come from the style, while the
// dark flag and font size come from the theme.
ViewColors view_colors(const RenderStyle& style, const Theme& theme) {
  const ThemeColors& t = style.colors;
  // Names shift here: the role `border` takes the theme's strong border, and `border_subtle` its
  // plain one. Designated initialisers must keep the order of the struct's fields.
  return {.background = t.background,
          .surface_raised = t.surface_raised,
          .surface_subtle = t.surface_subtle,
          .border_subtle = t.border,
          .border = t.border_strong,
          .text = t.text,
          .muted_text = t.text_muted,
          .faint_text = t.text_faint,
          .accent = t.accent,
          .accent_strong = t.accent_strong,
          .accent_soft = t.accent_soft,
          .hover_overlay = t.hover,
          .code_background = t.warm_surface_strong,
          // Translucent, so that the text stays readable under it.
          .selection = t.blue.opacity(0.3f),
          .added_background = t.green_soft,
          .added_text = t.green_deep,
          .removed_background = t.red_soft,
          .removed_text = t.red_deep,
          .success_text = t.green,
          .error_text = t.red,
          .danger = t.red,
          .danger_soft = t.red.with_alpha(0.1f),
          .blue = t.blue,
          .syntax_keyword = t.purple,
          .syntax_string = t.leaf,
          .syntax_comment = t.slate,
          .syntax_number = t.amber,
          .syntax_function = t.sky,
          .ink = style.ink(),
          .sidebar = sidebar_palette(theme.dark),
          .font_size = theme.font_size,
          .scale = style.scale,
          .scrim_gain = theme.dark ? kDarkScrimGain : 1};
}

// In the dark theme an alpha of 0.3 becomes 0.6, and 0.5 would become 1 but is held at 0.8. The
// cap holds in the light theme too.
ui::Rgba ViewColors::scrim(float alpha) const {
  return ui::black().with_alpha(std::min(kMostScrim, alpha * scrim_gain));
}

ui::Rgba token_colour(TokenKind kind, const ViewColors& c) {
  switch (kind) {
    case TokenKind::Keyword: return c.syntax_keyword;
    case TokenKind::String: return c.syntax_string;
    case TokenKind::Comment: return c.syntax_comment;
    case TokenKind::Number: return c.syntax_number;
    case TokenKind::Function: return c.syntax_function;
  }
  // Reached by a kind without a colour of its own, which is drawn as plain text.
  return c.text;
}

}  // namespace app
