#pragma once
// The two commands that carry a failure in: one that failed before it could run, and an action
// the table does not know.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::Fail& c);
json::Value run_command(CommandFrame& f, command::Unsupported& c);

}  // namespace app
