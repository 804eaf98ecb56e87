/*
 * Turns key-binding notation into keystrokes, writes them back as notation or as labels for
 * people, and decides whether a typed keystroke satisfies a bound one. Parsing strips modifier
 * words off the front, then brings the remaining key to one canonical spelling, and works out the
 * text it types last, from the settled key and modifiers. Sequences are split on spaces and go
 * through the single-keystroke parser piece by piece. The constant tables at the top drive parsing
 * and labels alike, so a key name added there is both accepted and shown.
 */
#include "ui/src/keystroke.h"

#include <array>
#include <cctype>

namespace ui {

namespace {

struct ModifierWord {
  std::string_view word;
  bool Modifiers::*field;
};

// "secondary" is the control key on this platform.
constexpr std::array kModifierWords{
    ModifierWord{"ctrl", &Modifiers::control},      ModifierWord{"control", &Modifiers::control},
    ModifierWord{"secondary", &Modifiers::control}, ModifierWord{"alt", &Modifiers::alt},
    ModifierWord{"option", &Modifiers::alt},        ModifierWord{"shift", &Modifiers::shift},
    ModifierWord{"cmd", &Modifiers::platform},      ModifierWord{"super", &Modifiers::platform},
    ModifierWord{"win", &Modifiers::platform},      ModifierWord{"platform", &Modifiers::platform},
    ModifierWord{"fn", &Modifiers::function},
};

struct KeyAlias {
  std::string_view alias, key;
};
// Aliases are resolved in one pass, so each target must be a final key name, not another alias.
// The " " entry serves direct calls to parse_keystroke, since sequences are split at spaces.
constexpr std::array kKeyAliases{
    KeyAlias{"esc", "escape"},  KeyAlias{"return", "enter"},    KeyAlias{"del", "delete"},
    KeyAlias{"pgup", "pageup"}, KeyAlias{"pgdown", "pagedown"}, KeyAlias{"ins", "insert"},
    KeyAlias{" ", "space"},
};

struct NamedKey {
  // An empty `typed` marks a key that produces no text.
  std::string_view key, label, typed;
};
constexpr std::array kNamedKeys{
    NamedKey{"escape", "Esc", ""},        NamedKey{"enter", "Enter", ""},
    NamedKey{"tab", "Tab", ""},           NamedKey{"backspace", "Backspace", ""},
    NamedKey{"delete", "Delete", ""},     NamedKey{"left", "Left", ""},
    NamedKey{"right", "Right", ""},       NamedKey{"up", "Up", ""},
    NamedKey{"down", "Down", ""},         NamedKey{"home", "Home", ""},
    NamedKey{"end", "End", ""},           NamedKey{"pageup", "PageUp", ""},
    NamedKey{"pagedown", "PageDown", ""}, NamedKey{"insert", "Insert", ""},
    NamedKey{"space", "Space", " "},
};

const NamedKey* named_key(std::string_view key) {
  for (const auto& k : kNamedKeys)
    if (k.key == key) return &k;
  return nullptr;
}

bool is_function_key(std::string_view key) {
  // The minimum of two characters keeps a plain "f" a letter key; "f5" and "f12" pass.
  if (key.size() < 2 || key.size() > 3 || key[0] != 'f') return false;
  for (char c : key.substr(1))
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What a key types with these modifiers, if anything.
std::optional<std::string> typed_text(const std::string& key, const Modifiers& m) {
  // Shift is not a command modifier, so shift-a still types "A" while ctrl-a types nothing.
  if (m.any_command()) return std::nullopt;
  if (const NamedKey* k = named_key(key)) {
    if (k->typed.empty()) return std::nullopt;
    return std::string(k->typed);
  }
  if (is_function_key(key)) return std::nullopt;
  if (key.size() == 1 && m.shift && std::isalpha(static_cast<unsigned char>(key[0])))
    return std::string(1, char(std::toupper(static_cast<unsigned char>(key[0]))));
  return key;
}

}  // namespace

std::optional<Keystroke> parse_keystroke(std::string_view text) {
  if (text.empty()) return std::nullopt;
  Keystroke ks;
  std::string_view rest = text;
  for (;;) {
    // Each turn takes one modifier word off the front: "ctrl-shift-p" sheds "ctrl", then "shift",
    // and leaves "p" as the key.
    size_t dash = rest.find('-');
    // A trailing "-" (as in "ctrl--") is the minus key itself.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) break;
    std::string word = lower(rest.substr(0, dash));
    bool found = false;
    for (const auto& m : kModifierWords) {
      if (m.word == word) {
        ks.modifiers.*m.field = true;
        found = true;
      }
    }
    if (!found) return std::nullopt;
    rest.remove_prefix(dash + 1);
  }
  if (rest.empty()) return std::nullopt;
  // A single character keeps its case here, because an upper-case letter is turned into shift
  // further down.
  std::string key = rest.size() == 1 ? std::string(rest) : lower(rest);
  for (const auto& a : kKeyAliases)
    if (a.alias == key) key = std::string(a.key);
  if (key.size() > 1 && !named_key(key) && !is_function_key(key)) {
    // Anything longer must be one UTF-8 character.
    unsigned char lead = static_cast<unsigned char>(key[0]);
    // The lead byte gives the length the character should have: "é" starts with 0xc3, so 2 bytes,
    // and passes; "foo" starts with an ASCII byte, so 1 against 3, and is rejected.
    size_t len = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    if (len != key.size()) return std::nullopt;
  }
  // "P" and "shift-p" thus give the same keystroke, and keys stay lower-case as equality expects.
  if (key.size() == 1 && std::isupper(static_cast<unsigned char>(key[0]))) {
    key[0] = char(std::tolower(static_cast<unsigned char>(key[0])));
    ks.modifiers.shift = true;
  }
  ks.key = std::move(key);
  ks.key_char = typed_text(ks.key, ks.modifiers);
  return ks;
}

std::optional<std::vector<Keystroke>> parse_keystrokes(std::string_view text) {
  std::vector<Keystroke> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    auto ks = parse_keystroke(text.substr(i, j - i));
    if (!ks) return std::nullopt;
    out.push_back(std::move(*ks));
    // Stops on the space itself; the skip at the top of the loop consumes it, so runs of spaces
    // yield no empty keystrokes.
    i = j;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// Modifiers come out in a fixed order whatever order they were written in: "shift-ctrl-p" reads
// back as "ctrl-shift-p".
std::string Keystroke::to_string() const {
  std::string out;
  if (modifiers.control) out += "ctrl-";
  if (modifiers.alt) out += "alt-";
  if (modifiers.shift) out += "shift-";
  if (modifiers.platform) out += "cmd-";
  if (modifiers.function) out += "fn-";
  out += key;
  return out;
}

std::string Keystroke::label() const {
  std::string out;
  if (modifiers.control) out += "Ctrl+";
  if (modifiers.alt) out += "Alt+";
  if (modifiers.shift) out += "Shift+";
  if (modifiers.platform) out += "Super+";
  if (modifiers.function) out += "Fn+";
  if (const NamedKey* k = named_key(key)) {
    out += k->label;
  } else if (is_function_key(key)) {
    out += "F" + key.substr(1);
  } else {
    std::string k = key;
    if (k.size() == 1) k[0] = char(std::toupper(static_cast<unsigned char>(k[0])));
    out += k;
  }
  return out;
}

bool Keystroke::matches(const Keystroke& binding) const {
  if (*this == binding) return true;
  // "?" bound, shift-/ typed: the typed character stands for the key.
  if (key_char && !binding.modifiers.shift && modifiers.shift && binding.key.size() >= 1 &&
      *key_char == binding.key) {
    // Only shift is forgiven, being already spent on producing the character; the other modifiers
    // must still agree exactly.
    Modifiers m = modifiers;
    m.shift = false;
    return m == binding.modifiers;
  }
  return false;
}

std::string keystrokes_to_string(const std::vector<Keystroke>& keys) {
  std::string out;
  for (const auto& k : keys) {
    if (!out.empty()) out += ' ';
    out += k.to_string();
  }
  return out;
}

}  // namespace ui
