/*
 * Puts what the engine reports about itself into the model: its version, its providers and its
 * support for background commands. It also flattens the MCP status map into plain entries, in the
 * map's order, each with a status word and an optional error.
 */
#include "app/src/core/engine_catalogue_messages.h"

#include "app/src/core/root.h"

namespace app {

namespace {

namespace mcp = quelvarine::blocking::mcp;

// The status words in the order of the status variants.
constexpr std::string_view kMcpWords[] = {
    "connected", "disabled", "failed", "needs_auth", "needs_approval", "needs_client_registration",
    "pending",   "unknown"};

McpServerEntry mcp_entry(const std::string& name, const quelvarine::blocking::McpStatus& status) {
  // The variant's index picks the word, so its second alternative reads "disabled". A status added
  // or moved in the variant needs the same change in the table, or entries get the wrong word or
  // read past its end.
  McpServerEntry entry{name, std::string(kMcpWords[status.index()]), std::nullopt};
  if (const auto* failed = std::get_if<mcp::Failed>(&status)) entry.error = failed->error;
  if (const auto* reg = std::get_if<mcp::NeedsClientRegistration>(&status))
    entry.error = reg->error;
  return entry;
}

}  // namespace

std::vector<McpServerEntry> mcp_entries(const quelvarine::blocking::McpStatusMap& statuses) {
  std::vector<McpServerEntry> entries;
  entries.reserve(statuses.size());
  for (const auto& [name, status] : statuses) entries.push_back(mcp_entry(name, status));
  return entries;
}

void handle_message(Root& root, message::EngineVersion& m) {
  root.model.engine_version = std::move(m.version);
}

void handle_message(Root& root, message::Providers& m) {
  root.model.apply_providers(m.catalogue, m.configured_model);
}

void handle_message(Root& root, message::EngineBackgrounds& m) {
  root.model.background_support = m.supported;
}

}  // namespace app
