/*
 * Runs an outside command through a command frame, refreshes the root, then answers unless the
 * command took the reply slot for later.
 */
#include "app/src/core/automation.h"

#include "app/src/core/command_frame.h"
#include "app/src/core/root.h"

namespace app {

void run_automation(Root& root, message::Automation& m, ui::Window& window, ui::Context<Root>& cx) {
  CommandFrame frame{root, window, cx, m.command, std::move(m.reply)};
  json::Value result = dispatch_in_frame(frame, m.command);
  refresh_state(root);
  if (frame.reply) (void)frame.reply->send(std::move(result));
}

}  // namespace app
