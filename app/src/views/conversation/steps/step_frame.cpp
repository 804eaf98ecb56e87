/*
 * Gathers the theme, its role colours and the working folder into one frame for the step views.
 */
#include "app/src/views/conversation/steps/step_frame.h"

#include "app/src/core/root.h"
#include "app/src/model/step_lookups.h"
#include "app/src/views/markdown/markdown_context.h"
#include "ui/src/ui.h"

namespace app {

Theme window_theme(ui::Window& window, ui::Context<Root>& cx) {
  return theme_or_default(cx.app(), appearance_of(window.appearance()));
}

// The frame holds root, window and context by reference, so it must not outlive them.
StepFrame make_step_frame(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  Theme theme = window_theme(window, cx);
  const ViewColors colors = view_colors(theme);
  return StepFrame{root, window, cx, theme, colors, active_working_directory(root.model)};
}

}  // namespace app
