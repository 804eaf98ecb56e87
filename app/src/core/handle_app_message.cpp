#include "app/src/core/handle_app_message.h"

#include "app/src/core/engine_events.h"
#include "app/src/core/event_stream_start.h"
#include "app/src/core/root.h"

#include <fmt/format.h>

#include <cstdio>

namespace app {

namespace {

// The handling of each kind; a kind whose handling is not built yet says so on standard error.
struct Handlers {
  Root& root;
  std::string_view kind;

  void operator()(message::ServerReady& m) {
    root.model.server = ServerState{ServerStatus::Ready, std::nullopt, m.engine};
    root.engine = m.client;
    root.blocking = m.blocking;
    if (m.store) root.store = m.store;
    request_session_list(root);
    if (!root.event_stream_started) {
      root.event_stream_started = true;
      start_engine_event_stream(m.client, root.sender);
    }
  }
  void operator()(message::ServerFailed& m) {
    root.model.server = ServerState{ServerStatus::Error, std::move(m.error), std::move(m.engine)};
  }
  void operator()(message::Sessions& m) { root.model.apply_session_list(m.sessions); }
  void operator()(message::SessionsListed& m) {
    if (m.sessions) root.model.apply_session_list(*m.sessions);
  }
  void operator()(message::Transcript& m) {
    if (root.model.active_session_id == m.session_id) root.model.apply_transcript(m.messages);
  }
  void operator()(message::TranscriptLoaded& m) {
    apply_loaded_transcript(root, m.session_id, m.messages, !m.from_store);
  }
  void operator()(message::Event& m) { handle_engine_event(root, m.event); }
  void operator()(message::Snapshot& m) {
    publish_state_snapshot(root);
    (void)m.reply.send(json::Value());
  }
  void operator()(message::EngineVersion& m) { root.model.engine_version = std::move(m.version); }
  void operator()(message::EventStreamFailed& m) {
    root.model.banners.insert_or_assign(
        "", BannerState{BannerKind::Error, std::move(m.error), 0, std::nullopt});
    root.model.refresh_banner();
  }
  void operator()(message::EventStreamGap&) {
    // Events were lost between two streams: what they would have changed is read again.
    request_session_list(root);
    load_active_transcript(root);
  }
  // The loop carries these out itself.
  void operator()(message::PageShortcut&) {}
  void operator()(message::MakeWeb&) {}
  void operator()(std::monostate&) {}

  template <class Kind>
  void operator()(Kind&) {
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
  std::visit(Handlers{root, app_message_kind(message)}, static_cast<AppMessage::variant&>(message));
  if (refresh) refresh_state(root);
}

}  // namespace app
