#pragma once
// Whether the desktop asks for less motion: its interface setting for animations reads "false".
// Anything else (no such setting, no tool to read it, an error) counts as animations on.

namespace platform {

// Runs the desktop's settings tool (at most a second); blocks, so call it off the UI thread.
bool desktop_wants_less_motion();

}  // namespace platform
