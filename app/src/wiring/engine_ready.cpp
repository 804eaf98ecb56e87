#include "app/src/wiring/engine_ready.h"

#include "app/src/core/engine_outage.h"
#include "app/src/core/mcp_status.h"
#include "app/src/core/root.h"
#include "app/src/core/session_requests.h"
#include "app/src/views/intro/intro.h"
#include "app/src/views/plugins/plugin_commands.h"
#include "app/src/views/plugins/provider_commands.h"
#include "app/src/views/remote/remote_commands.h"
#include "app/src/work/catalogue_requests.h"
#include "app/src/work/engine_catalogue_requests.h"

#include <utility>

namespace app {

namespace {

// Models, MCP statuses, plugins and the background route, each on a worker.
void load_engine_catalogues(Root& root) {
  if (!root.blocking) return;
  const quelvarine::BlockingClient client =
      root.blocking->with_directory(root.model.active_project);
  start_model_catalog_request(client, root.sender);
  reload_mcp_status(root);
  // The settings panel counts the same providers the overlay lists, so the list is there from
  // the start, not only once the overlay was opened.
  request_providers(root);
  request_plugins(root);
  start_server_routes_request(client, root.sender);
}

}  // namespace

void handle_message(Root& root, message::ServerReady& m) {
  root.model.server = ServerState{ServerStatus::Starting, std::nullopt, m.engine};
  root.engine = m.client;
  root.connecting = m.blocking;
  // Its stream is given its own time from this answer on (keep_engine_events_wait).
  root.events_wait.reset();
  if (m.store) root.store = m.store;
  note_engine_ready(root, m.client);
}

void handle_message(Root& root, message::EngineConnected&) {
  if (!root.blocking) return;
  request_session_list(root);
  root.model.engine_version.reset();
  start_version_request(*root.blocking, root.sender);
  start_agents_request(*root.blocking, root.sender);
  load_pending_requests(root);
  load_engine_catalogues(root);
  if (root.model.overlays[Overlay::Remote]) request_remote_devices(root);
  end_intro_wait(root);
}

void handle_message(Root& root, message::EngineStopped& m) {
  note_engine_stopped(root, m);
  // An engine given up on is waited for no more: an intro holding for it fades into the window,
  // whose banner says why.
  if (!m.restarting) end_intro_wait(root);
}

void handle_message(Root& root, message::ServerFailed& m) {
  root.model.server = ServerState{ServerStatus::Error, std::move(m.error), std::move(m.engine)};
  end_intro_wait(root);
}

}  // namespace app
