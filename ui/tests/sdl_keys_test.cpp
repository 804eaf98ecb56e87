/*
 * Feeds SDL key codes and modifier bits to keystroke_from and compares the notation that key
 * bindings use, along with the character the press would type. Left and right modifiers give the
 * same name, and the keypad's Enter counts as "enter".
 */
#include "ui/src/platform/sdl/sdl_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(SdlKeys, KeyPressesInBindingNotation) {
  struct Case {
    SDL_Keycode code;
    uint16_t mod;
    const char* notation;
    const char* typed;  // nullptr: types nothing
  } cases[] = {
      {SDLK_p, KMOD_LCTRL | KMOD_LSHIFT, "ctrl-shift-p", nullptr},
      {SDLK_ESCAPE, KMOD_NONE, "escape", nullptr},
      {SDLK_TAB, KMOD_RSHIFT, "shift-tab", nullptr},
      {SDLK_RETURN, KMOD_NONE, "enter", nullptr},
      {SDLK_KP_ENTER, KMOD_NONE, "enter", nullptr},
      {SDLK_BACKSPACE, KMOD_NONE, "backspace", nullptr},
      {SDLK_LEFT, KMOD_LALT, "alt-left", nullptr},
      {SDLK_F5, KMOD_NONE, "f5", nullptr},
      {SDLK_SPACE, KMOD_NONE, "space", " "},
      {SDLK_a, KMOD_NONE, "a", "a"},
      {SDLK_a, KMOD_LSHIFT, "shift-a", "A"},
      {SDLK_SLASH, KMOD_LSHIFT, "shift-/", "?"},
      {SDLK_1, KMOD_NONE, "1", "1"},
      {SDLK_COMMA, KMOD_LGUI, "cmd-,", nullptr},
  };
  for (const Case& c : cases) {
    auto k = sdl::keystroke_from(c.code, c.mod);
    ASSERT_TRUE(k.has_value()) << c.notation;
    EXPECT_EQ(k->to_string(), c.notation);
    // A character is expected only for printing keys held with nothing but Shift: Shift with the
    // slash key types "?", while the comma with the GUI key types nothing.
    if (c.typed) {
      EXPECT_EQ(k->key_char, std::optional<std::string>(c.typed)) << c.notation;
    } else {
      EXPECT_FALSE(k->key_char.has_value()) << c.notation;
    }
  }
  // A modifier pressed alone is no keystroke yet.
  EXPECT_FALSE(sdl::keystroke_from(SDLK_LSHIFT, KMOD_LSHIFT).has_value());
}

}  // namespace
}  // namespace ui
