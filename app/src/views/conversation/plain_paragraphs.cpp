/*
 * Splits a text at its blank lines and stacks the pieces as separate blocks in one column of a
 * single colour.
 */
#include "app/src/views/conversation/plain_paragraphs.h"

#include "ui/src/ui.h"

namespace app {

ui::AnyElement render_paragraphs(const std::string& id_prefix, std::string_view text,
                                 ui::Rgba colour) {
  std::vector<ui::AnyElement> blocks;
  std::size_t start = 0;
  // For "a\n\nb" the first pass takes "a" and moves start to 3, the second finds no separator and
  // takes "b" up to size 4, and start becomes 6, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string_view::npos) end = text.size();
    // Skips empty pieces, as from four newlines in a row or an empty text. Ids count the blocks
    // kept, so a skipped piece leaves no gap in the numbering.
    if (end > start)
      blocks.push_back(ui::div()
                           .id(id_prefix + "-paragraph-" + std::to_string(blocks.size()))
                           .child(ui::text(std::string(text.substr(start, end - start)))));
    start = end + 2;
  }
  return ui::div().flex().flex_col().gap(ui::px(8)).text_color(colour).children(std::move(blocks));
}

}  // namespace app
