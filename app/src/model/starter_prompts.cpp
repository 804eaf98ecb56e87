/*
 * Scans the text line by line for one worth showing and returns it as an owned string.
 */
#include "app/src/model/starter_prompts.h"

#include "app/src/model/text.h"

namespace app {

std::string git_error_line(std::string_view text) {
  std::string_view chosen = text;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    std::string_view line = trim_unicode(rest.substr(0, end));
    if (!line.empty()) {
      chosen = line;
      break;
    }
    // Ends on the last line: npos + 1 wraps to 0, so `rest` would never get shorter.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  for (std::string_view prefix : {"fatal: ", "error: "})
    if (chosen.starts_with(prefix)) return std::string(chosen.substr(prefix.size()));
  return std::string(chosen);
}

}  // namespace app
