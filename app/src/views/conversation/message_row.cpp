#include "app/src/views/conversation/message_row.h"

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

// Paragraphs split at blank lines; one text element each.
std::vector<ui::AnyElement> paragraphs(const std::string& text) {
  std::vector<ui::AnyElement> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(ui::div().child(ui::text(text.substr(start, end - start))));
    start = end + 2;
  }
  return out;
}

}  // namespace

std::optional<ui::AnyElement> render_message_row(const TranscriptMessage& message,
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
  for (const std::string& block : blocks)
    for (ui::AnyElement& p : paragraphs(block)) shown.push_back(std::move(p));
  return ui::div()
      .id("message-" + message.id)
      .w_full()
      .flex()
      .flex_col()
      .gap(ui::px(12))
      .children(std::move(shown));
}

}  // namespace app
