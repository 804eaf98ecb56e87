#include "app/src/views/conversation/message_row.h"

#include "app/src/views/conversation/text_part.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// The texts of the message's text parts, in part order.
std::vector<std::string> text_blocks(const TranscriptMessage& message) {
  std::vector<std::string> out;
  for (const TranscriptPart& part : message.parts)
    if (const auto* text = std::get_if<TextPart>(&part); text && !text->text.empty())
      out.push_back(text->text);
  return out;
}

}  // namespace

std::optional<ui::AnyElement> render_message_row(Root& root, const TranscriptMessage& message,
                                                 ui::Window& window, ui::Context<Root>& cx,
                                                 const WindowColors& c) {
  const std::vector<std::string> blocks = text_blocks(message);
  if (blocks.empty()) return std::nullopt;
  if (message.role == "user") {
    std::vector<ui::AnyElement> shown;
    for (std::size_t i = 0; i < blocks.size(); ++i)
      shown.push_back(ui::div().child(ui::text(blocks[i])));
    return ui::div()
        .id("message-" + message.id)
        .w_full()
        .flex()
        .flex_col()
        .items_end()
        .child(ui::div()
                   .max_w(ui::relative(0.85f))
                   .py(ui::px(10))
                   .px(ui::px(16))
                   .rounded(ui::px(12))
                   .bg(c.bubble)
                   .line_height(ui::px(21))
                   .flex()
                   .flex_col()
                   .gap(ui::px(6))
                   .children(std::move(shown)));
  }
  std::vector<ui::AnyElement> shown;
  for (std::size_t i = 0; i < message.parts.size(); ++i)
    if (const auto* text = std::get_if<TextPart>(&message.parts[i]); text && !text->text.empty())
      for (ui::AnyElement& block : render_text_part(root, message, i, *text, window, cx, c))
        shown.push_back(std::move(block));
  return ui::div()
      .id("message-" + message.id)
      .w_full()
      .flex()
      .flex_col()
      .gap(ui::px(12))
      .children(std::move(shown));
}

}  // namespace app
