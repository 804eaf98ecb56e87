#pragma once
// Whether valid UTF-8 text holds nothing but Unicode white space.
#include <string_view>

namespace app {

bool is_blank(std::string_view text);

}  // namespace app
