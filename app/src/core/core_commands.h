#pragma once
// Commands the core answers itself: the rail, and the two kinds that carry a failure in.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::SetRailVisible& c);
json::Value run_command(CommandFrame& f, command::Fail& c);
json::Value run_command(CommandFrame& f, command::Unsupported& c);

}  // namespace app
