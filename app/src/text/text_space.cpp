/*
 * Text is blank when trimming Unicode white space leaves nothing, so empty text counts.
 */
#include "app/src/text/text_space.h"

#include "platform/src/utf8.h"

namespace app {

bool is_blank(std::string_view text) { return platform::trim_unicode(text).empty(); }

}  // namespace app
