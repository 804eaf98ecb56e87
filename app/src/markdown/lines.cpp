/*
 * Decodes one code point at a time into a trial position, so the returned offset stops before the
 * first non-space one.
 */
#include "app/src/markdown/lines.h"

#include "platform/src/utf8.h"

namespace app::markdown {

std::size_t leading_space(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t next = pos;
    if (!platform::is_unicode_space(platform::next_code_point(s, next))) return pos;
    pos = next;
  }
  return pos;
}

}  // namespace app::markdown
