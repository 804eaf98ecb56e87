/*
 * Draws a markdown text held by a step row: it parses the text, gathers colours, handlers and the
 * shared copied mark into one context, and passes both to the markdown renderer.
 */
#include "app/src/views/conversation/panel_markdown.h"

#include "app/src/core/root.h"
#include "app/src/markdown/markdown_block.h"
#include "app/src/views/accessible.h"
#include "app/src/views/markdown/markdown_actions.h"
#include "app/src/views/markdown/markdown_render.h"
#include "ui/src/ui.h"

namespace app {

ui::AnyElement render_panel_markdown(const StepFrame& f, const std::string& id_prefix,
                                     std::string_view text, ui::Rgba colour, bool accent_style) {
  const MarkdownBlocks blocks = parse_markdown(text);
  const ViewColors colors = view_colors(f.theme);
  // The handlers get a string of their own because `text` is only a view of the caller's
  // characters.
  MarkdownHandlers handlers = panel_markdown_handlers(f.cx.weak_entity(), std::string(text));
  // Captures the local `colors` by reference, so this handler may be called only until this
  // function returns; one kept for a later press would need copies.
  handlers.register_control = [&f, &colors](ui::Div button, const std::string& id,
                                            const std::string& label) {
    return register_control(std::move(button), f.root, colors, {id, label, 400});
  };
  MarkdownContext mcx{.app = f.cx.app(),
                      .id_prefix = id_prefix,
                      .theme = f.theme,
                      .colors = colors,
                      .handlers = handlers,
                      .copied_block = f.root.view.copied_block.group,
                      .selection_scope = "transcript",
                      .text_color = colour,
                      .accent_style = accent_style};
  return render_markdown_document(mcx, blocks);
}

}  // namespace app
