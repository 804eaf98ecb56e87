/*
 * Walks the parsed blocks depth first, so a block's position follows reading order even inside
 * lists and quotes. The lookup in a single text wraps it as one part and shares the counting of
 * the lookup across parts.
 */
#include "app/src/markdown/code_blocks.h"

namespace app {

void collect_code_blocks(const MarkdownBlocks& blocks, std::vector<std::string>& out) {
  for (const MarkdownBlock& b : blocks) {
    if (const auto* list = std::get_if<block::List>(&b.value)) {
      for (const MarkdownBlocks& item : list->items) collect_code_blocks(item, out);
    } else if (const auto* code = std::get_if<block::CodeBlock>(&b.value)) {
      out.push_back(code->code);
    } else if (const auto* quote = std::get_if<block::BlockQuote>(&b.value)) {
      collect_code_blocks(quote->blocks, out);
    }
  }
}

std::optional<std::string> nth_code_block(std::string_view text, std::size_t n) {
  return nth_code_block_of_parts({TextPart{std::string(text)}}, n);
}

std::optional<std::string> nth_code_block_of_parts(const std::vector<TranscriptPart>& parts,
                                                   std::size_t n) {
  std::size_t seen = 0;
  for (const TranscriptPart& part : parts) {
    const auto* text = std::get_if<TextPart>(&part);
    if (!text) continue;
    std::vector<std::string> codes;
    collect_code_blocks(parse_markdown(text->text), codes);
    // `seen` never exceeds `n` here, so the unsigned subtraction cannot wrap. With parts of 2 and
    // 3 blocks and n = 3, the second part is reached with seen = 2 and gives codes[1].
    if (n - seen < codes.size()) return std::move(codes[n - seen]);
    seen += codes.size();
  }
  return std::nullopt;
}

}  // namespace app
