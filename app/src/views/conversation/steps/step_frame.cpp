#include "app/src/views/conversation/steps/step_frame.h"

#include "app/src/core/root.h"
#include "app/src/views/conversation/steps/step_lookups.h"
#include "app/src/views/markdown/markdown_context.h"
#include "ui/src/ui.h"

namespace app {

StepColors step_colors(const Theme& theme) {
  const ThemeColors& t = theme.colors;
  return {.text = t.text,
          .muted_text = t.text_muted,
          .faint_text = t.text_faint,
          .accent = t.accent,
          .border_subtle = t.border,
          .hover_overlay = t.hover,
          .success_text = t.green,
          .error_text = t.red,
          .background = t.background,
          .selection = markdown_colors(theme).selection,
          .syntax_keyword = t.purple,
          .syntax_string = t.leaf,
          .syntax_number = t.amber,
          .syntax_function = t.sky,
          .syntax_comment = t.slate};
}

Theme window_theme(ui::Window& window, ui::Context<Root>& cx) {
  return theme_or_default(cx.app(), appearance_of(window.appearance()));
}

StepFrame make_step_frame(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  Theme theme = window_theme(window, cx);
  const StepColors colors = step_colors(theme);
  return StepFrame{root, window, cx, theme, colors, active_working_directory(root.model)};
}

}  // namespace app
