/*
 * Keeps a message's parsed document from frame to frame and draws it. carry_markdown_document
 * moves the document into this frame's map and parses it if needed; render_message_markdown then
 * gives it handlers, colors and a selection scope and passes it to the streaming renderer. A
 * document whose key is not carried stays behind in last_frame.
 */
#include "app/src/views/markdown/message_markdown.h"

#include "app/src/core/root.h"
#include "app/src/views/accessible.h"
#include "app/src/views/markdown/markdown_actions.h"
#include "app/src/views/markdown/markdown_render.h"
#include "ui/src/ui.h"

namespace app {

MarkdownDocument& carry_markdown_document(MarkdownDocuments& last_frame,
                                          MarkdownDocuments& this_frame, const std::string& key,
                                          const std::string& text) {
  auto old = last_frame.find(key);
  const bool made = old == last_frame.end();
  // The move leaves last_frame's entry without its document, so a key is carried once per frame.
  MarkdownDocument document = made ? new_markdown_document() : std::move(old->second);
  if (made || document.source != text) markdown_set_source(document, text);
  return this_frame.insert_or_assign(key, std::move(document)).first->second;
}

ui::AnyElement render_message_markdown(Root& root, ui::Context<Root>& cx, const Theme& theme,
                                       const ViewColors& c, const MessageMarkdown& what,
                                       const MarkdownDocument& document) {
  MarkdownHandlers handlers =
      message_markdown_handlers(cx.weak_entity(), what.message_id, what.part);
  // This handler holds root and c by reference, so it may be called only while this render's
  // arguments are alive.
  if (what.register_controls)
    handlers.register_control = [&root, &c](ui::Div button, const std::string& id,
                                            const std::string& label) {
      return register_control(std::move(button), root, c, {id, label, 400});
    };
  MarkdownContext mcx{.app = cx.app(),
                      .id_prefix = what.id_prefix,
                      .theme = theme,
                      .colors = c,
                      .handlers = handlers,
                      .copied_block = root.view.copied_block.group,
                      .selection_scope = what.selection_scope,
                      .text_color = c.text,
                      .growing = what.growing,
                      .accent_style = true};
  return render_streaming_markdown(mcx, document);
}

}  // namespace app
