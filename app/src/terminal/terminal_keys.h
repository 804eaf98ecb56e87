#pragma once
// A key press as the bytes an xterm sends for it.
#include <optional>
#include <string>
#include <string_view>

namespace app {

// ESC, then "O" in application cursor mode or "[" otherwise, then the final letter.
std::string cursor_key_sequence(bool application_cursor, char final_letter);

// None when the key sends nothing.
std::optional<std::string> terminal_key_bytes(std::string_view key,
                                              const std::optional<std::string>& key_text, bool ctrl,
                                              bool alt, bool shift, bool application_cursor);

}  // namespace app
