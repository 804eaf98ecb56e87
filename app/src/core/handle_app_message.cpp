#include "app/src/core/handle_app_message.h"

#include "app/src/core/message_handlers.h"
#include "app/src/core/root.h"
#include "app/src/core/unchanged_answers.h"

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
  if (const auto* loaded = get_if<message::FileLoaded>(&m))
    return !root.model.file || root.model.file->path != loaded->path;
  return holds_alternative<message::BrowserTool>(m) || holds_alternative<message::Snapshot>(m) ||
         holds_alternative<message::TerminalOutput>(m) || holds_alternative<message::Git>(m);
}

}  // namespace

bool handle_app_message(Root& root, AppMessage message) {
  const bool unchanged = answer_changes_nothing(root, message);
  const bool refresh = !unchanged && !skips_refresh(root, message);
  Dispatch dispatch{root, app_message_kind(message)};
  switch (message.kind()) {
#define QV_APP_MESSAGE_CASE(kind) \
  case AppMessageKind::kind: dispatch(*get_if<message::kind>(&message)); break;
    QV_APP_MESSAGE_ROWS(QV_APP_MESSAGE_CASE)
#undef QV_APP_MESSAGE_CASE
    case AppMessageKind::None: break;
  }
  if (refresh) refresh_state(root);
  return !unchanged;
}

}  // namespace app
