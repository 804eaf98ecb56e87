/*
 * Types a command's text into the active terminal, showing the pane first and reporting failure
 * when no shell could be started.
 */
#include "app/src/views/terminal/terminal_commands.h"

#include "app/src/core/root.h"
#include "app/src/views/terminal/terminal_root.h"
#include "ui/src/ui.h"

namespace app {

json::Value run_command(CommandFrame& f, command::TerminalInput& c) {
  f.root.model.panes.right = "terminal";
  ensure_terminal(f.root);
  TerminalSession* session = active_terminal(f.root);
  // Still needed after ensure_terminal, which skips a pane already open for this key even if its
  // shell has ended.
  if (session == nullptr || !session->running()) {
    restart_terminal(f.root, terminal_key(f.root.model));
    session = active_terminal(f.root);
  }
  if (!session->running()) return error_result(session->screen_text());
  if (auto sent = session->send_text(c.text); !sent) return error_result(sent.error());
  f.root.dirty = true;
  f.cx.notify();
  return ok_result();
}

}  // namespace app
