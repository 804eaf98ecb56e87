#include "app/src/core/handle_app_message.h"

#include "app/src/core/root.h"
#include "app/src/core/unchanged_answers.h"
#include "app/src/wiring/message_handlers.h"

#include <type_traits>

namespace app {

namespace {

// The loop carries these out itself, before they would reach the handlers.
template <class Kind>
constexpr bool kCarriedOutByLoop =
    std::is_same_v<Kind, message::PageShortcut> || std::is_same_v<Kind, message::Automation>;

// Every other kind has its owning module's handler, declared in message_handlers.h; a kind
// without one stops the build here with its name.
template <class Kind>
concept HasMessageHandler = requires(Root& root, Kind& m) {
  handle_message(root, m);
};

template <class Kind>
void dispatch(Root& root, Kind& m) {
  if constexpr (!kCarriedOutByLoop<Kind>) handle_message(root, m);
}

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
  switch (message.kind()) {
#define QV_APP_MESSAGE_CASE(kind)                                                       \
  case AppMessageKind::kind: {                                                          \
    static_assert(kCarriedOutByLoop<message::kind> || HasMessageHandler<message::kind>, \
                  "message::" #kind " has no handle_message(Root&, message::" #kind     \
                  "&) in message_handlers.h");                                          \
    dispatch(root, *get_if<message::kind>(&message));                                   \
    break;                                                                              \
  }
    QV_APP_MESSAGE_ROWS(QV_APP_MESSAGE_CASE)
#undef QV_APP_MESSAGE_CASE
    case AppMessageKind::None: break;
  }
  if (refresh) refresh_state(root);
  return !unchanged;
}

}  // namespace app
