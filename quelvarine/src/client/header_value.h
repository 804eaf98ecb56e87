#pragma once
// What an HTTP header value may hold: tabs and visible ASCII with space; anything else could
// end the header line or be refused on the way.
#include <string_view>

namespace quelvarine {

inline bool header_value_ok(std::string_view value) {
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 || c > 0x7E) && c != '\t') return false;
  }
  return true;
}

}  // namespace quelvarine
