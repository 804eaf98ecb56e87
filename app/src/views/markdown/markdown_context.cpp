/*
 * Derives the sizes and element names a markdown render uses from the theme and the context's
 * running counter.
 */
#include "app/src/views/markdown/markdown_context.h"

#include "app/src/settings/theme.h"

namespace app {

float MarkdownContext::em(float n) const { return n * theme.font_size / 15.f; }

std::string MarkdownContext::next_id(std::string_view word) {
  // On a fresh context, prefix `m` and word `copy` give `m-copy-1`.
  return id_prefix + "-" + std::string(word) + "-" + std::to_string(++element_count);
}

std::string code_block_group(std::string_view id_prefix, std::uint64_t k) {
  return std::string(id_prefix) + "-code-" + std::to_string(k);
}

}  // namespace app
