#include "app/src/wiring/command_dispatch.h"

#include "app/src/core/command_frame.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/unseen_turn_reads.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/header/window_observers.h"
#include "app/src/wiring/command_handlers.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

// Every kind has its area's handler, declared in command_handlers.h; a kind without one stops
// the build here with its name.
template <class Kind>
concept HasCommandHandler = requires(CommandFrame& f, Kind& c) {
  run_command(f, c);
};

json::Value run_kind(CommandFrame& frame, RootCommand& command) {
  switch (command.kind()) {
#define QV_ROOT_COMMAND_CASE(kind)                                                       \
  case RootCommandKind::kind: {                                                          \
    static_assert(HasCommandHandler<command::kind>,                                      \
                  "command::" #kind " has no run_command(CommandFrame&, command::" #kind \
                  "&) in command_handlers.h");                                           \
    return run_command(frame, *get_if<command::kind>(&command));                         \
  }
    QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_CASE)
#undef QV_ROOT_COMMAND_CASE
    case RootCommandKind::None: break;
  }
  return ok_result();
}

}  // namespace

json::Value dispatch_kind(CommandFrame& frame, RootCommand& command) {
  json::Value result = run_kind(frame, command);
  // Whatever door the command came through, a ticker waiting for work learns of what it gave it
  // (a schedule added, dictation begun, the tasks pane shown).
  keep_ticker_pace(frame.root, frame.cx);
  // A prompt sent while the engine's events are not heard is read back at a steady pace.
  keep_unseen_turn_read(frame.root, frame.cx);
  return result;
}

void run_in_window(Root& root, RootCommand command, ui::Window& window, ui::Context<Root>& cx) {
  // The browser follows the active session before and after whatever the command changes.
  sync_browser_to_active_session(root);
  const json::Value result = dispatch_command(root, std::move(command), window, cx);
  sync_browser_to_active_session(root);
  if (auto text = std::exchange(root.view.notice_to_show, std::nullopt))
    show_notice(root, std::move(*text), cx);
  if (auto error = result_error(result)) show_notice(root, std::move(*error), cx);
  refresh_state(root);
  cx.notify();
}

}  // namespace app
