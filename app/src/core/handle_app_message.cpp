#include "app/src/core/handle_app_message.h"

#include "app/src/core/message_handlers.h"
#include "app/src/core/root.h"

#include <fmt/format.h>

#include <cstdio>

namespace app {

namespace {

// Calls the owning module's handler of the kind; a kind whose handling is not built yet says
// so on standard error.
struct Dispatch {
  Root& root;
  std::string_view kind;

  // The loop carries these out itself.
  void operator()(message::PageShortcut&) {}
  void operator()(message::MakeWeb&) {}
  void operator()(std::monostate&) {}
  template <class Kind>
  void operator()(Kind& m) {
    if constexpr (requires { handle_message(root, m); })
      handle_message(root, m);
    else
      std::fputs(fmt::format("no handling yet for the application message {}\n", kind).c_str(),
                 stderr);
  }
};

// Kinds that end without a refresh of the root.
bool skips_refresh(const Root& root, const AppMessage& m) {
  if (const auto* loaded = std::get_if<message::FileLoaded>(&m))
    return !root.model.file || root.model.file->path != loaded->path;
  return std::holds_alternative<message::BrowserTool>(m) ||
         std::holds_alternative<message::Snapshot>(m) ||
         std::holds_alternative<message::TerminalOutput>(m) ||
         std::holds_alternative<message::Git>(m);
}

}  // namespace

void handle_app_message(Root& root, AppMessage message) {
  const bool refresh = !skips_refresh(root, message);
  std::visit(Dispatch{root, app_message_kind(message)}, static_cast<AppMessage::variant&>(message));
  if (refresh) refresh_state(root);
}

}  // namespace app
