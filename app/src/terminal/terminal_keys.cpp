/*
 * Finds the bytes for a key press in steps: a named key first, then the control character when
 * ctrl is held, or else the key's own text. Alt puts ESC in front of whatever was found. A ctrl
 * combination without a control character sends nothing instead of falling back to its text.
 */
#include "app/src/terminal/terminal_keys.h"

namespace app {

namespace {

struct NamedKey {
  std::string_view name;
  std::string_view bytes;  // empty: a cursor key with the final letter below
  char cursor_letter = 0;
};

const NamedKey kNamedKeys[] = {
    {"up", "", 'A'},         {"down", "", 'B'},     {"right", "", 'C'},    {"left", "", 'D'},
    {"home", "", 'H'},       {"end", "", 'F'},      {"f1", "\x1bOP"},      {"f2", "\x1bOQ"},
    {"f3", "\x1bOR"},        {"f4", "\x1bOS"},      {"enter", "\r"},       {"escape", "\x1b"},
    {"backspace", "\x7f"},   {"insert", "\x1b[2~"}, {"delete", "\x1b[3~"}, {"pageup", "\x1b[5~"},
    {"pagedown", "\x1b[6~"},
};

struct CtrlChar {
  std::string_view chars;
  char byte;
};

// Characters in one row share a byte: ctrl with @ or with 2 sends NUL.
const CtrlChar kCtrlChars[] = {
    {"@2", 0x00}, {"[3", 0x1b}, {"\\4", 0x1c}, {"]5", 0x1d}, {"6", 0x1e}, {"-/7", 0x1f},
};

std::optional<std::string> named_key(std::string_view key, bool ctrl, bool shift, bool app) {
  if (key == "tab") return std::string(shift ? "\x1b[Z" : "\t");
  // Built by count, since a NUL given as a C string would make an empty string.
  if (key == "space") return ctrl ? std::string(1, '\0') : std::string(" ");
  for (const NamedKey& k : kNamedKeys)
    if (k.name == key)
      return k.cursor_letter ? cursor_key_sequence(app, k.cursor_letter) : std::string(k.bytes);
  return std::nullopt;
}

std::optional<std::string> ctrl_key(std::string_view key) {
  if (key.size() != 1) return std::nullopt;
  char c = key[0];
  // Folded to lower case so that C and c both give byte 3.
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 1));
  for (const CtrlChar& cc : kCtrlChars)
    if (cc.chars.find(c) != std::string_view::npos) return std::string(1, cc.byte);
  return std::nullopt;
}

}  // namespace

std::string cursor_key_sequence(bool application_cursor, char final_letter) {
  return std::string{'\x1b', application_cursor ? 'O' : '[', final_letter};
}

std::optional<std::string> terminal_key_bytes(std::string_view key,
                                              const std::optional<std::string>& key_text, bool ctrl,
                                              bool alt, bool shift, bool application_cursor) {
  std::optional<std::string> bytes = named_key(key, ctrl, shift, application_cursor);
  if (!bytes) {
    if (ctrl)
      bytes = ctrl_key(key);
    else if (key_text && !key_text->empty())
      bytes = *key_text;
  }
  // Goes before a whole sequence too: alt with left sends ESC ESC [ D outside application cursor
  // mode.
  if (bytes && alt) bytes->insert(bytes->begin(), '\x1b');
  return bytes;
}

}  // namespace app
