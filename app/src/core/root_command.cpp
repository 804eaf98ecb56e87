/*
 * Carries a command from the views to its handler and turns the answer into what the window shows.
 * run_root_command wraps dispatch_command, which builds a frame around the command and lets
 * dispatch_in_frame pick the run_command overload by kind. Handlers answer with a JSON object, and
 * result_error reads the failure sentence back out of it to be shown as a notice. All of them work
 * on the one Root passed in.
 */
#include "app/src/core/root_command.h"

#include "app/src/browser/browser_tabs.h"
#include "app/src/core/command_handlers.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/views/header/window_observers.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <memory>

namespace app {

// The header declares this instantiation extern, so this is the definition other files link
// against.
template class KindHolder<RootCommandKind>;

RootCommand::RootCommand() noexcept = default;
#define QV_ROOT_COMMAND_FROM(kind) \
  RootCommand::RootCommand(command::kind c) : KindHolder(hold<RootCommand>(std::move(c))) {}
QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_FROM)
#undef QV_ROOT_COMMAND_FROM
RootCommand::RootCommand(const RootCommand& other) = default;
RootCommand::RootCommand(RootCommand&& other) noexcept = default;
RootCommand& RootCommand::operator=(const RootCommand& other) = default;
RootCommand& RootCommand::operator=(RootCommand&& other) noexcept = default;
RootCommand::~RootCommand() = default;

namespace {

#define QV_ROOT_COMMAND_NAME(kind) #kind,
constexpr std::string_view kKindNames[] = {QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_NAME) ""};
#undef QV_ROOT_COMMAND_NAME

// Every kind has its area's handler, declared in command_handlers.h; a kind without one stops
// the build here with its name.
template <class Kind>
concept HasCommandHandler = requires(CommandFrame& f, Kind& c) {
  run_command(f, c);
};

}  // namespace

// The kind's number is the index: OpenSession, the second row, is 1. None is numbered after the
// rows and so lands on the extra last entry, which keeps the lookup in bounds.
std::string_view root_command_kind(const RootCommand& command) {
  return kKindNames[static_cast<std::size_t>(command.kind())];
}

json::Value error_result(std::string message) {
  json::Object o;
  o.set("ok", json::Value(false));
  o.set("error", json::Value(std::move(message)));
  return json::Value(std::move(o));
}

json::Value ok_result() {
  json::Object o;
  o.set("ok", json::Value(true));
  return json::Value(std::move(o));
}

// Looks only at "error", not at "ok"; an absent or non-string "error" counts as no error.
std::optional<std::string> result_error(const json::Value& result) {
  const json::Value* error = result.find("error");
  if (error == nullptr || !error->is_string()) return std::nullopt;
  return error->as_string();
}

// The handler gets the record inside the command itself, not a copy, so what it changes or moves
// out is gone from the caller's command. A command of kind None does nothing and answers ok.
json::Value dispatch_in_frame(CommandFrame& frame, RootCommand& command) {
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

json::Value dispatch_command(Root& root, RootCommand command, ui::Window& window,
                             ui::Context<Root>& cx) {
  CommandFrame frame{root, window, cx, command};
  return dispatch_in_frame(frame, command);
}

void run_root_command(Root& root, RootCommand command, ui::Window& window, ui::Context<Root>& cx) {
  // The browser follows the active session before and after whatever the command changes.
  sync_browser_to_active_session(root);
  const json::Value result = dispatch_command(root, std::move(command), window, cx);
  sync_browser_to_active_session(root);
  // The exchange empties the slot, so a notice left there is shown once and not again after the
  // next command.
  if (auto text = std::exchange(root.view.notice_to_show, std::nullopt))
    show_notice(root, std::move(*text), cx);
  if (auto error = result_error(result)) show_notice(root, std::move(*error), cx);
  refresh_state(root);
  keep_ticker_pace(root, cx);
  cx.notify();
}

}  // namespace app
