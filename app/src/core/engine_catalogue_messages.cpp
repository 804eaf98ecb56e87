#include "app/src/core/engine_catalogue_messages.h"

#include "app/src/core/root.h"

#include <fmt/format.h>

#include <cstdio>

namespace app {

namespace {

namespace mcp = quelvarine::blocking::mcp;

// The status words in the order of the status variants.
constexpr std::string_view kMcpWords[] = {
    "connected", "disabled", "failed", "needs_auth", "needs_approval", "needs_client_registration",
    "pending",   "unknown"};

McpServerEntry mcp_entry(const std::string& name, const quelvarine::blocking::McpStatus& status) {
  McpServerEntry entry{name, std::string(kMcpWords[status.index()]), std::nullopt};
  if (const auto* failed = std::get_if<mcp::Failed>(&status)) entry.error = failed->error;
  if (const auto* reg = std::get_if<mcp::NeedsClientRegistration>(&status))
    entry.error = reg->error;
  return entry;
}

void say_failed(std::string_view what, const std::string& error) {
  std::fputs(fmt::format("cannot load {}: {}\n", what, error).c_str(), stderr);
}

}  // namespace

std::vector<McpServerEntry> mcp_entries(const quelvarine::blocking::McpStatusMap& statuses) {
  std::vector<McpServerEntry> entries;
  entries.reserve(statuses.size());
  for (const auto& [name, status] : statuses) entries.push_back(mcp_entry(name, status));
  return entries;
}

std::vector<PluginEntry> plugin_entries(
    const std::vector<quelvarine::blocking::InstalledPlugin>& plugins) {
  std::vector<PluginEntry> entries;
  entries.reserve(plugins.size());
  for (const auto& p : plugins)
    entries.push_back({p.name, p.version.value_or(""), p.description.value_or(""), p.enabled});
  return entries;
}

void handle_message(Root& root, message::Providers& m) {
  root.model.apply_providers(m.catalogue, m.configured_model);
}

void handle_message(Root& root, message::Mcp& m) {
  root.model.mcp_panel.loaded = true;
  if (!m.servers) return say_failed("the MCP servers", m.servers.error());
  root.model.mcp.servers = mcp_entries(*m.servers);
}

void handle_message(Root& root, message::Plugins& m) {
  if (!m.plugins) return say_failed("the plugins", m.plugins.error());
  root.model.plugins = plugin_entries(*m.plugins);
}

void handle_message(Root& root, message::EngineBackgrounds& m) {
  root.model.background_support = m.supported;
}

}  // namespace app
