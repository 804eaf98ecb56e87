/*
 * Trims Unicode white space in one forward pass over the code points.
 */
#include "app/src/settings/text_space.h"

#include "platform/src/utf8.h"

namespace app {

std::string_view trim_unicode_space(std::string_view text) {
  // `start` equal to the size means nothing found yet. For "  a b " it ends at 2 and `end` at 5,
  // giving "a b".
  std::size_t start = text.size(), end = 0, pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    if (!platform::is_unicode_space(platform::next_code_point(text, pos))) {
      if (start == text.size()) start = at;
      end = pos;
    }
  }
  return start == text.size() ? std::string_view() : text.substr(start, end - start);
}

bool is_blank(std::string_view text) { return trim_unicode_space(text).empty(); }

}  // namespace app
