#pragma once
// The model's text rules: trimming Unicode white space, full lower-casing for searches, and
// counting characters as Unicode scalar values.
#include "platform/src/utf8.h"

#include <string>
#include <string_view>

namespace app {

// `s` without Unicode white space at either end.
using platform::trim_unicode;
// `s` without Unicode white space at its end.
std::string_view trim_unicode_end(std::string_view s);
// One code point lower-cased.
char32_t lower_code_point(char32_t c);
// `s` lower-cased code point by code point.
std::string lower_unicode(std::string_view s);
// `s` with its first character upper-cased, the rest unchanged.
std::string upper_first(std::string_view s);
// The first character as the person sees it (one grapheme cluster) of valid UTF-8 text.
std::string_view first_grapheme(std::string_view s);
// The first `n` characters of `s` (all of it when shorter).
std::string_view first_chars(std::string_view s, std::size_t n, bool* cut = nullptr);
// Appends the code point in UTF-8.
void append_code_point(std::string& out, char32_t c);

}  // namespace app
