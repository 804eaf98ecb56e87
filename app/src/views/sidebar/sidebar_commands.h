#pragma once
// The sidebar's commands on sessions: opening one and deleting one.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::OpenSession& c);
json::Value run_command(CommandFrame& f, command::DeleteSession& c);

}  // namespace app
