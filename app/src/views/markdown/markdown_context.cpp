#include "app/src/views/markdown/markdown_context.h"

#include "app/src/settings/theme.h"

namespace app {

MarkdownColors markdown_colors(const Theme& theme) {
  const ThemeColors& c = theme.colors;
  return MarkdownColors{
      .text = c.text,
      .muted_text = c.text_muted,
      .faint_text = c.text_faint,
      .border = c.border_strong,
      .border_subtle = c.border,
      .accent = c.accent,
      .accent_strong = c.accent_strong,
      .code_background = c.warm_surface_strong,
      .hover_overlay = c.hover,
      .selection = c.blue.opacity(0.3f),
      .syntax_keyword = c.purple,
      .syntax_string = c.leaf,
      .syntax_comment = c.slate,
      .syntax_number = c.amber,
      .syntax_function = c.sky,
  };
}

float MarkdownContext::em(float n) const { return n * theme.font_size / 15.f; }

std::string MarkdownContext::next_id(std::string_view word) {
  return id_prefix + "-" + std::string(word) + "-" + std::to_string(++element_count);
}

}  // namespace app
