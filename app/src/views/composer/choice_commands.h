#pragma once
// The session's choices from the composer's pills: the permission mode, the model and the agent,
// and the pickers that offer them.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::SetPermissionMode& c);
json::Value run_command(CommandFrame& f, command::ChooseModel& c);
json::Value run_command(CommandFrame& f, command::OpenModelPicker& c);
json::Value run_command(CommandFrame& f, command::ChooseAgent& c);
json::Value run_command(CommandFrame& f, command::OpenAgentPicker& c);

// Closing either picker hands the keyboard back to the composer at the next frame.
void close_model_picker(Root& root);
void close_agent_picker(Root& root);

}  // namespace app
