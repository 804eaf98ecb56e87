#pragma once
// Unicode white space at the ends of valid UTF-8 text.
#include <string_view>

namespace app {

std::string_view trim_unicode_space(std::string_view text);
bool is_blank(std::string_view text);

}  // namespace app
