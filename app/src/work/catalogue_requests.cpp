/*
 * Asks the engine for its version, agents and commands, each on a detached thread that owns its
 * client and sender, so the caller returns at once and the answers may come in any order. A good
 * answer is posted as an app message; a failed one is written to stderr and posts nothing.
 */
#include "app/src/work/catalogue_requests.h"

#include "quelvarine/src/gen/api/record.h"

#include <fmt/format.h>

#include <cstdio>
#include <thread>

namespace app {

namespace {

void report(std::string_view what, const quelvarine::BlockingError& error) {
  std::fputs(fmt::format("cannot load {}: {}\n", what, error.full_text()).c_str(), stderr);
}

}  // namespace

void start_version_request(quelvarine::BlockingClient client, AppMessageSender sender) {
  std::thread([client = std::move(client), sender = std::move(sender)] {
    auto health = client.blocking_global_health();
    if (!health) return report("the engine's version", health.error());
    const json::Value* version = health->pointer("/version");
    // An answer without a string at /version posts nothing and is not reported either.
    if (version && version->is_string())
      send_app_message(sender, message::EngineVersion{version->as_string()});
  }).detach();
}

void start_agents_request(quelvarine::BlockingClient client, AppMessageSender sender) {
  std::thread([client = std::move(client), sender = std::move(sender)] {
    auto agents = client.blocking_list_agents();
    if (!agents) return report("the engine's agents", agents.error());
    send_app_message(sender, message::Agents{quelvarine::records::write_value(*agents)});
  }).detach();
}

// load_commands notes the folder before it calls this, so refreshes that come while the read runs
// start no second one.
void start_commands_request(quelvarine::BlockingClient client, std::string folder,
                            AppMessageSender sender) {
  std::thread([client = std::move(client), folder = std::move(folder), sender = std::move(sender)] {
    auto commands = client.blocking_list_commands(folder);
    if (!commands) return report("the engine's commands", commands.error());
    send_app_message(sender, message::Commands{quelvarine::records::write_value(*commands)});
  }).detach();
}

}  // namespace app
