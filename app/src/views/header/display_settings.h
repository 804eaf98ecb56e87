#pragma once
// The one-byte display settings a control sets by number, in the order of the settings file's
// keys: 0 the theme (0 system, 1 light, 2 dark), 1 the font size, 2 the transcript view (0
// normal, 1 thinking, 2 verbose), 3 notifications, 4 frame timing, 5 keep awake, 6 the agent's
// browser (0 both, 1 built-in, 2 chrome), 7 update checks; any other number is the theme. A
// changed value is saved, and the theme is made again for it.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::SetSetting& c);

}  // namespace app
