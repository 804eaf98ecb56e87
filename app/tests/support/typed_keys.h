#pragma once
// The keystrokes a keyboard sends to type a text, one key per character, in the key-binding
// notation the headless window's `keystrokes` takes: each is pressed with the text it types.
#include <string>
#include <string_view>

namespace apptest {

inline std::string keys_typing(std::string_view text) {
  std::string keys;
  for (char ch : text) {
    if (!keys.empty()) keys += ' ';
    keys += ch == ' ' ? std::string("space") : std::string(1, ch);
  }
  return keys;
}

}  // namespace apptest
