#pragma once
// Keystrokes in the key-binding notation: modifier words joined by "-" before the key
// ("ctrl-shift-p", "escape", "shift-tab"); sequences are separated by spaces.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct Modifiers {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool platform = false;  // "cmd": the system key
  bool function = false;
  bool operator==(const Modifiers&) const = default;
  bool any() const { return control || alt || shift || platform || function; }
  // The modifiers that change what a key means, beyond shift.
  bool any_command() const { return control || alt || platform || function; }
};

struct Keystroke {
  Modifiers modifiers;
  std::string key;                      // lower-case key name: "a", "escape", "left", "f5"
  std::optional<std::string> key_char;  // the text the key types, if any

  bool operator==(const Keystroke& o) const { return modifiers == o.modifiers && key == o.key; }
  // The notation form: "ctrl-shift-p".
  std::string to_string() const;
  // A label for people: "Ctrl+Shift+P".
  std::string label() const;
  // Whether this typed keystroke satisfies a binding's keystroke; a shifted character also
  // satisfies a binding written with that character ("?" for shift-/).
  bool matches(const Keystroke& binding) const;
};

// Parses one keystroke; none when the text is not a key combination.
std::optional<Keystroke> parse_keystroke(std::string_view text);
// Parses a space-separated sequence; none when any part fails.
std::optional<std::vector<Keystroke>> parse_keystrokes(std::string_view text);
std::string keystrokes_to_string(const std::vector<Keystroke>& keys);

}  // namespace ui
