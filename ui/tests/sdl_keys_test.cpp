#include "ui/src/platform/sdl/sdl_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "ui/src/platform/sdl/text_input.h"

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
    if (c.typed) {
      EXPECT_EQ(k->key_char, std::optional<std::string>(c.typed)) << c.notation;
    } else {
      EXPECT_FALSE(k->key_char.has_value()) << c.notation;
    }
  }
  EXPECT_FALSE(sdl::keystroke_from(SDLK_LSHIFT, KMOD_LSHIFT).has_value());
}

TEST(SdlKeys, Utf16Offsets) {
  struct Case {
    const char* text;
    size_t units;
  } cases[] = {{"", 0}, {"abc", 3}, {"\u00e9t\u00e9", 3}, {"a\U0001F600b", 4}, {"\u4e2d\u6587", 2}};
  for (const Case& c : cases) EXPECT_EQ(utf16_length(c.text), c.units) << c.text;
  std::string_view emoji = "a\U0001F600b";
  EXPECT_EQ(utf8_offset_for_utf16(emoji, 1), 1u);
  EXPECT_EQ(utf8_offset_for_utf16(emoji, 3), 5u);
  EXPECT_EQ(utf8_offset_for_utf16(emoji, 99), emoji.size());
  EXPECT_EQ(utf16_units_for_code_points(emoji, 2), 3u);
  EXPECT_EQ(utf16_units_for_code_points("\u304b\u306a", 1), 1u);
}

}  // namespace
}  // namespace ui
