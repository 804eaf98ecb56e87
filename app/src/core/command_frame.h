#pragma once
// What a command's handler works with: the root, its window and context, and the command as
// dispatched (for its kind's name in an answer). Each area declares its handlers as
// `json::Value run_command(CommandFrame&, command::Kind&)` in its own header, listed in
// command_handlers.h; a kind with no handler answers that it is not available yet.
#include "app/src/core/root_command.h"

namespace app {

struct CommandFrame {
  Root& root;
  ui::Window& window;
  ui::Context<Root>& cx;
  const RootCommand& whole;
};

}  // namespace app
