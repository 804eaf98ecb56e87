#pragma once
// Forking the active session, rewinding it to one of the person's messages and undoing the
// rewind: checked here, carried out by a worker that answers through Forked or Reverted.
#include "app/src/core/command_frame.h"
#include "app/src/messages/app_message.h"

#include <expected>
#include <optional>
#include <string>

namespace app {

struct AppModel;

// The command's own answer says whether the worker started; when it did, it took `reply` (when
// there is one) for the final answer. A refusal leaves the slot with the caller.
json::Value fork_rewind_undo(Root& root, const RootCommand& command,
                             std::optional<ReplySlot>& reply);

json::Value run_command(CommandFrame& f, command::ForkSession& c);
json::Value run_command(CommandFrame& f, command::Rewind& c);
json::Value run_command(CommandFrame& f, command::UndoRewind& c);

// "{title} (fork)", the title trimmed or "Session" when it is blank.
std::expected<std::string, std::string> fork_title(const AppModel& model);
// Why a rewind or its undo cannot start now, if anything stops it.
std::optional<std::string> rewind_check(const AppModel& model);

}  // namespace app
