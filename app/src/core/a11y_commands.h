#pragma once
// The keyboard focus moves from control to control in the order the last frame registered
// them; the move shows the focus ring, and the focus itself moves at the start of the next frame.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::FocusNext& c);
json::Value run_command(CommandFrame& f, command::FocusPrevious& c);

}  // namespace app
