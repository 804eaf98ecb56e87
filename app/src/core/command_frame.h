#pragma once
// What a command's handler works with: the root, its window and context, and the command as
// dispatched (for its kind's name in an answer). Each area declares its handlers as
// `json::Value run_command(CommandFrame&, command::Kind&)` in its own header, listed in
// wiring/command_handlers.h; a kind with no handler stops the build there with its name.
#include "app/src/core/run_command.h"
#include "app/src/messages/reply_slot.h"

#include <optional>

namespace app {

struct CommandFrame {
  Root& root;
  ui::Window& window;
  ui::Context<Root>& cx;
  const RootCommand& whole;
  // The slot of a caller outside the window that waits for the final answer. A handler whose
  // answer comes later from a worker takes it (`take_reply(f.reply)`) when it starts the worker;
  // one left here is answered with the handler's result.
  std::optional<ReplySlot> reply = std::nullopt;
};

// Runs the command's handler in the given frame (`dispatch_command` makes one without a slot).
// The table lives above every feature and reaches it through core/feature_wiring.h.
json::Value dispatch_in_frame(CommandFrame& frame, RootCommand& command);

}  // namespace app
