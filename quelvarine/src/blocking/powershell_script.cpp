#include "quelvarine/src/blocking/powershell_script.h"

#include <openssl/evp.h>

#include <string>

#include "platform/src/utf8.h"

namespace quelvarine {
namespace {

void append_unit(std::string& bytes, char32_t unit) {
  bytes.push_back(static_cast<char>(unit & 0xFF));
  bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

std::string utf16le(std::string_view script) {
  // Text from a caller is taken as UTF-8; a broken sequence becomes U+FFFD rather than garbage.
  const std::string text =
      platform::is_valid_utf8(script) ? std::string(script) : platform::utf8_lossy(script);
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = platform::next_code_point(text, pos);
    if (c < 0x10000) {
      append_unit(bytes, c);
    } else {
      const char32_t v = c - 0x10000;
      append_unit(bytes, 0xD800 + (v >> 10));
      append_unit(bytes, 0xDC00 + (v & 0x3FF));
    }
  }
  return bytes;
}

}  // namespace

std::string encode_powershell_command(std::string_view script) {
  const std::string bytes = utf16le(script);
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

ScriptCommand run_powershell_script(std::string_view script) {
  ScriptCommand prepared;
  prepared.command.program = "powershell.exe";
  prepared.command.args = {"-NoLogo",
                           "-NoProfile",
                           "-NonInteractive",
                           "-ExecutionPolicy",
                           "Bypass",
                           "-EncodedCommand",
                           encode_powershell_command(script)};
  return prepared;
}

}  // namespace quelvarine
