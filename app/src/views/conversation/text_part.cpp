#include "app/src/views/conversation/text_part.h"

#include "ui/src/ui.h"

namespace app {

std::vector<ui::AnyElement> render_text_part(Root&, const TranscriptMessage&, std::size_t,
                                             const TextPart& part, ui::Window&, ui::Context<Root>&,
                                             const WindowColors&) {
  // Paragraphs split at blank lines; one text element each.
  std::vector<ui::AnyElement> out;
  const std::string& text = part.text;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(ui::div().child(ui::text(text.substr(start, end - start))));
    start = end + 2;
  }
  return out;
}

}  // namespace app
