#pragma once
// SDL key codes and modifier states in the key-binding notation ("ctrl-shift-p", "escape").

#include <cstdint>
#include <optional>
#include <string>

#include "ui/src/keystroke.h"

namespace ui::sdl {

// The lower-case key name for an SDL key code, or none for keys the notation has no name for.
std::optional<std::string> key_name(int32_t sdl_keycode);
Modifiers modifiers_from(uint16_t sdl_keymod);
// The keystroke of a key press; key_char is what a US layout types for it (none with ctrl,
// alt or the system key held, and for keys that type nothing).
std::optional<Keystroke> keystroke_from(int32_t sdl_keycode, uint16_t sdl_keymod);

}  // namespace ui::sdl
