#pragma once
// The sidebar's commands on sessions: starting, opening, renaming, deleting, pinning and grouping
// them, and the rename field, the delete confirmation and the search that lead there.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::NewSession& c);
json::Value run_command(CommandFrame& f, command::OpenSession& c);
json::Value run_command(CommandFrame& f, command::RenameSession& c);
json::Value run_command(CommandFrame& f, command::DeleteSession& c);
json::Value run_command(CommandFrame& f, command::SetPinned& c);
json::Value run_command(CommandFrame& f, command::CreateGroup& c);
json::Value run_command(CommandFrame& f, command::SetSessionGroup& c);
json::Value run_command(CommandFrame& f, command::StartRename& c);
json::Value run_command(CommandFrame& f, command::AskDeleteSession& c);
json::Value run_command(CommandFrame& f, command::OpenSessionSearch& c);

}  // namespace app
