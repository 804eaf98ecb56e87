/*
 * Turns SDL key codes and modifier bits into the names and flags that key bindings are matched on.
 * keystroke_from combines key_name and modifiers_from, then works out the typed character from the
 * name alone. Nothing here keeps state, so the result depends only on the two arguments.
 */
#include "ui/src/platform/sdl/sdl_keys.h"

#include <SDL.h>

#include <cstring>

namespace ui::sdl {

namespace {

struct NamedKey {
  SDL_Keycode code;
  const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {SDLK_ESCAPE, "escape"},
    {SDLK_RETURN, "enter"},
    {SDLK_KP_ENTER, "enter"},
    {SDLK_RETURN2, "enter"},
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},
    {SDLK_SPACE, "space"},
    {SDLK_DELETE, "delete"},
    {SDLK_INSERT, "insert"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_PAGEUP, "pageup"},
    {SDLK_PAGEDOWN, "pagedown"},
    {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_MENU, "menu"},
    {SDLK_APPLICATION, "menu"},
};

// Position gives the number: index 0 is "f1", index 12 is "f13". SDL's codes for F12 and F13 are
// not adjacent, so subtracting from SDLK_F1 would not work.
constexpr SDL_Keycode kFunctionKeys[] = {
    SDLK_F1,  SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,  SDLK_F6,  SDLK_F7,  SDLK_F8,
    SDLK_F9,  SDLK_F10, SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15, SDLK_F16,
    SDLK_F17, SDLK_F18, SDLK_F19, SDLK_F20, SDLK_F21, SDLK_F22, SDLK_F23, SDLK_F24,
};

// What shift types on a US layout for the unshifted punctuation and digits.
constexpr const char* kUnshifted = "1234567890-=[]\\;',./`";
// Pairs with kUnshifted by index, so both strings must keep the same length and order: ';' and ':'
// are both at 15.
constexpr const char* kShifted = "!@#$%^&*()_+{}|:\"<>?~";

}  // namespace

std::optional<std::string> key_name(int32_t code) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.code == code) return std::string(k.name);
  }
  for (size_t i = 0; i < std::size(kFunctionKeys); ++i) {
    if (kFunctionKeys[i] == code) return "f" + std::to_string(i + 1);
  }
  // SDL numbers keypad 1 to 9 consecutively with 0 after 9, hence the separate test for 0.
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return std::string(1, char('1' + (code - SDLK_KP_1)));
  if (code == SDLK_KP_0) return std::string("0");
  if (code > 32 && code < 127) {
    char c = char(code);
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return std::string(1, c);
  }
  // A code such as 233 (é) ends here; Window::Impl::dispatch then delivers only the text queued
  // behind the key press.
  return std::nullopt;
}

Modifiers modifiers_from(uint16_t mod) {
  Modifiers m;
  m.control = (mod & KMOD_CTRL) != 0;
  m.alt = (mod & KMOD_ALT) != 0;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.platform = (mod & KMOD_GUI) != 0;
  return m;
}

std::optional<Keystroke> keystroke_from(int32_t code, uint16_t mod) {
  auto name = key_name(code);
  if (!name) return std::nullopt;
  Keystroke k;
  k.modifiers = modifiers_from(mod);
  k.key = *name;
  // Names longer than one character, such as "enter" or "f1", leave key_char unset; "space" is the
  // exception.
  if (!k.modifiers.control && !k.modifiers.alt && !k.modifiers.platform) {
    if (k.key == "space") {
      k.key_char = " ";
    } else if (k.key.size() == 1) {
      char c = k.key[0];
      if (k.modifiers.shift) {
        if (c >= 'a' && c <= 'z') {
          c = char(c - 'a' + 'A');
        } else if (const char* at = std::strchr(kUnshifted, c); at != nullptr && c != 0) {
          c = kShifted[at - kUnshifted];
        }
      }
      k.key_char = std::string(1, c);
    }
  }
  return k;
}

}  // namespace ui::sdl
