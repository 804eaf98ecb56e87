#pragma once
// The two encodings of request URLs: path arguments and form-style query pairs.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quelvarine {

// The ASCII bytes a path argument may not carry as they are, bit n of the 128 standing for byte
// n: everything but letters, digits and "-" "." "_" "~". Bytes from 0x80 up are always encoded.
inline constexpr std::array<std::uint8_t, 16> PATH_ENCODE_SET = {
    0xff, 0xff, 0xff, 0xff, 0xff, 0x9f, 0x00, 0xfc, 0x01, 0x00, 0x00, 0x78, 0x01, 0x00, 0x00, 0xb8};

// The argument with every byte of PATH_ENCODE_SET and every non-ASCII byte as "%XX", so that an
// argument always stays inside one path segment.
std::string encode_path_arg(std::string_view arg);

// The form encoding of a query name or value: letters, digits and "*" "-" "." "_" kept, space as
// "+", every other byte as "%XX".
void append_form_encoded(std::string& out, std::string_view text);
std::string form_encode(std::string_view text);

}  // namespace quelvarine
