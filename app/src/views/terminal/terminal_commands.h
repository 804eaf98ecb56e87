#pragma once
// The terminal's root command: typing text into the active session's shell.
#include "app/src/core/command_frame.h"
#include "json/src/value.h"

namespace app {

// Shows the terminal pane (starting the active session's shell when none runs), then types.
json::Value run_command(CommandFrame& f, command::TerminalInput& c);

}  // namespace app
