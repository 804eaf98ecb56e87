#include "quelvarine/src/client/url_encoding.h"

namespace quelvarine {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void append_escaped(std::string& out, unsigned char b) {
  out += '%';
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

bool in_path_set(unsigned char b) { return b >= 0x80 || (PATH_ENCODE_SET[b >> 3] >> (b & 7)) & 1; }

bool kept_in_form(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' ||
         b == '-' || b == '.' || b == '_';
}

}  // namespace

std::string encode_path_arg(std::string_view arg) {
  std::string out;
  out.reserve(arg.size());
  for (const char c : arg) {
    const auto b = static_cast<unsigned char>(c);
    if (in_path_set(b))
      append_escaped(out, b);
    else
      out += c;
  }
  return out;
}

void append_form_encoded(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (kept_in_form(b))
      out += c;
    else if (b == ' ')
      out += '+';
    else
      append_escaped(out, b);
  }
}

std::string form_encode(std::string_view text) {
  std::string out;
  append_form_encoded(out, text);
  return out;
}

}  // namespace quelvarine
