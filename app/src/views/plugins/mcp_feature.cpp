/*
 * Carries a server switch from request to outcome and keeps the model's server list in step with
 * the engine. A request marks its server as pending, the engine's answer starts a numbered reload,
 * and apply_mcp_change records the result and answers the waiting reply. Lists are accepted only
 * for the folder last asked for and only when `statuses` takes their number. Each accepted list,
 * and each finished switch, may start turning off one more server the person switched off.
 */
#include "app/src/views/plugins/mcp_feature.h"

#include "app/src/core/catalogue_messages.h"
#include "app/src/core/engine_catalogue_messages.h"
#include "app/src/core/save_state.h"
#include "app/src/model/app_model.h"
#include "app/src/model/mcp_list.h"
#include "app/src/views/plugins/panel_common.h"
#include "app/src/work/panel_requests.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace app {

json::Value request_mcp_connection(McpFrame& f, const std::string& name, bool connect,
                                   std::optional<ReplySlot> reply) {
  McpPanelState& panel = f.model.mcp_panel;
  if (f.engine == nullptr) {
    panel.error = kPanelNotReady;
    json::Value result = error_result(kPanelNotReady);
    if (reply) (void)reply->send(result);
    return result;
  }
  panel.error.reset();
  panel.pending_server = name;
  panel.statuses.change();
  start_mcp_connection_request(project_client(*f.engine, f.model), f.sender, name, connect,
                               std::move(reply));
  // Means only that the request was started. The outcome goes out later on `reply`, from
  // apply_mcp_change.
  return ok_result();
}

void reload_after_mcp_switch(McpFrame& f, message::McpSwitched& m) {
  if (f.engine == nullptr) {
    // Without an engine there is nothing to reload, but the change is still applied with an error
    // for its list, so that the pending mark is cleared and the reply answered.
    message::McpChanged gone =
        mcp_change_of(std::move(m), std::unexpected(std::string(kPanelNotReady)));
    apply_mcp_change(f, gone);
    return;
  }
  // Numbered now, after the switch's answer: a read asked while the switch ran, which may show
  // the server halfway, counts as older than this one.
  const std::uint64_t number = f.model.mcp_panel.statuses.ask();
  // Made before `m` is moved into the request, since it reads m.folder. It uses the switch's own
  // folder because the active project may have changed meanwhile.
  quelvarine::BlockingClient client = f.engine->with_directory(m.folder);
  start_mcp_reload_request(std::move(client), f.sender, std::move(m), number);
}

json::Value set_mcp_connection(McpFrame& f, const std::string& name, bool connect,
                               std::optional<ReplySlot> reply) {
  // Noted before the request, so the person's choice is kept even when the engine is not ready and
  // the request is refused.
  if (note_mcp_switch(f.model, name, connect)) save_state(f.settings, f.model);
  return request_mcp_connection(f, name, connect, std::move(reply));
}

void apply_mcp_off_setting(McpFrame& f) {
  // One server per call: the finished switch comes back through apply_mcp_change, which calls this
  // again until no name is left. It skips set_mcp_connection, so the person's list is not
  // rewritten.
  if (auto name = next_mcp_to_turn_off(f.model))
    (void)request_mcp_connection(f, *name, false, std::nullopt);
}

namespace {

// The statuses are those of the project folder last asked for, which follows the active project.
bool of_asked_folder(const AppModel& model, std::string_view folder) {
  return same_folder(model.mcp_panel.folder.value_or(model.active_project), folder);
}

}  // namespace

void apply_mcp_servers(McpFrame& f, message::Mcp& m) {
  McpPanelState& panel = f.model.mcp_panel;
  // The folder is tested first, so an answer for another project never reaches take().
  if (!of_asked_folder(f.model, m.folder) || !panel.statuses.take(m.number)) return;
  panel.loaded = true;
  if (!m.servers) {
    panel.error = "Could not load the MCP servers: " + m.servers.error();
    return;
  }
  f.model.mcp.servers = mcp_entries(*m.servers);
  apply_mcp_off_setting(f);
}

void apply_mcp_change(McpFrame& f, message::McpChanged& m) {
  AppModel& model = f.model;
  McpPanelState& panel = model.mcp_panel;
  // Another server may have become pending since, and its mark must stay.
  if (panel.pending_server == m.server) panel.pending_server.reset();
  if (!m.servers) {
    std::fputs(fmt::format("cannot reload the MCP servers: {}\n", m.servers.error()).c_str(),
               stderr);
  } else if (of_asked_folder(model, m.folder) && panel.statuses.take(m.number)) {
    model.mcp.servers = mcp_entries(*m.servers);
    panel.loaded = true;
  }
  // Has to run after the pending mark is cleared and before the error is set: the request it may
  // start sets its own pending server and resets panel.error, which would wipe this switch's
  // message.
  apply_mcp_off_setting(f);
  std::optional<std::string> error;
  if (!m.outcome) {
    // The server's own error, when the engine reports one, says best why it did not connect.
    std::string why = m.outcome.error();
    if (const auto it = std::ranges::find(model.mcp.servers, m.server, &McpServerEntry::name);
        m.connect && it != model.mcp.servers.end() && it->error && !it->error->empty())
      why = *it->error;
    // The format adds its own full stop: "Timed out." for server "files" gives "Could not connect
    // files: Timed out." and not two stops.
    if (why.ends_with('.')) why.pop_back();
    error =
        fmt::format("Could not {} {}: {}.", m.connect ? "connect" : "disconnect", m.server, why);
    panel.error = error;
  }
  if (m.reply) (void)m.reply->send(error ? error_result(*error) : ok_result());
}

}  // namespace app
