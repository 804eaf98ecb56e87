/*
 * Reads one engine catalogue per call through a blocking client on a detached thread and posts
 * what came back. The four requests share one helper that moves the client and the sender into the
 * thread and lends them to the request's body. They differ in how a failure shows: the MCP servers
 * and the plugins carry the error text in their message, while the models and the routes report it
 * on standard error.
 */
#include "app/src/work/engine_catalogue_requests.h"

#include <fmt/format.h>

#include <cstdio>
#include <thread>

namespace app {

namespace {

void say(std::string_view what, const quelvarine::BlockingError& error) {
  std::fputs(fmt::format("{}: {}\n", what, error.full_text()).c_str(), stderr);
}

// One call on a thread of its own; `body` posts what it read.
template <class Body>
void run_detached(quelvarine::BlockingClient client, AppMessageSender sender, Body body) {
  // The lambda is mutable so that the body gets the thread's own client and sender as non-const
  // references, valid until it returns.
  std::thread([client = std::move(client), sender = std::move(sender),
               body = std::move(body)]() mutable {
    body(client, sender);
  }).detach();
}

}  // namespace

void start_model_catalog_request(quelvarine::BlockingClient client, AppMessageSender sender) {
  run_detached(std::move(client), std::move(sender), [](auto& client, auto& sender) {
    auto providers = client.blocking_config_providers();
    // Without providers nothing is posted at all. A configured model that cannot be read only
    // leaves the model empty, and the providers are still posted.
    if (!providers) return say("cannot load the providers", providers.error());
    std::optional<std::string> model;
    if (auto configured = client.blocking_configured_model())
      model = std::move(*configured);
    else
      say("cannot read the config", configured.error());
    send_app_message(sender, message::Providers{std::move(*providers), std::move(model)});
  });
}

void start_mcp_status_request(quelvarine::BlockingClient client, AppMessageSender sender,
                              std::uint64_t number) {
  run_detached(std::move(client), std::move(sender), [number](auto& client, auto& sender) {
    auto servers = client.blocking_mcp_status();
    message::Mcp m;
    m.number = number;
    m.folder = client.client().directory.value_or("");
    if (servers)
      m.servers = std::move(*servers);
    else
      m.servers = std::unexpected(servers.error().full_text());
    send_app_message(sender, std::move(m));
  });
}

void start_plugins_request(quelvarine::BlockingClient client, AppMessageSender sender,
                           std::uint64_t number) {
  run_detached(std::move(client), std::move(sender), [number](auto& client, auto& sender) {
    auto plugins = client.blocking_installed_plugins();
    message::Plugins m;
    m.number = number;
    if (plugins)
      m.plugins = std::move(*plugins);
    else
      m.plugins = std::unexpected(plugins.error().full_text());
    send_app_message(sender, std::move(m));
  });
}

void start_server_routes_request(quelvarine::BlockingClient client, AppMessageSender sender) {
  run_detached(std::move(client), std::move(sender), [](auto& client, auto& sender) {
    auto served = client.blocking_server_has_route("/session/{sessionID}/task/{taskID}/background");
    if (!served) say("cannot read the server's routes", served.error());
    // A failed read counts as false, the same answer as for a route the server lacks.
    send_app_message(sender, message::EngineBackgrounds{served && *served});
  });
}

}  // namespace app
