/*
 * Maps the whole configuration between JSON and Config through a single table of keys. The two
 * functions below hold no field logic of their own: both hand over to the generic record reader
 * and writer, which work from that table. A setting therefore changes its JSON name or its place
 * in the output in the table, not in the functions.
 */
#include "quelvarine/src/gen/api/config.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// The key is spelled out on each row because it can't be derived from the member: log_level is
// "logLevel" but output_style stays "output_style", and schema gains a dollar sign. Row order is
// also the order of the written keys. "permission" and "permissions" are separate settings with
// different types, so neither stands in for the other.
QV_RECORD(Config, field<&Config::schema>("$schema"), field<&Config::log_level>("logLevel"),
          field<&Config::sandbox>("sandbox"),
          field<&Config::sandbox_auto_approve>("sandboxAutoApprove"),
          field<&Config::sandbox_backend>("sandboxBackend"),
          field<&Config::sandbox_writable_paths>("sandboxWritablePaths"),
          field<&Config::server>("server"), field<&Config::command>("command"),
          field<&Config::watcher>("watcher"), field<&Config::plugin>("plugin"),
          field<&Config::hooks>("hooks"), field<&Config::verification>("verification"),
          field<&Config::recap>("recap"), field<&Config::output_style>("output_style"),
          field<&Config::tool_search>("tool_search"), field<&Config::snapshot>("snapshot"),
          field<&Config::share>("share"), field<&Config::autoshare>("autoshare"),
          field<&Config::autoupdate>("autoupdate"), field<&Config::usage_report>("usageReport"),
          field<&Config::disabled_providers>("disabled_providers"),
          field<&Config::enabled_providers>("enabled_providers"), field<&Config::model>("model"),
          field<&Config::fallback_model>("fallback_model"),
          field<&Config::small_model>("small_model"),
          field<&Config::advisor_model>("advisor_model"), field<&Config::plan_model>("plan_model"),
          field<&Config::memory>("memory"), field<&Config::default_agent>("default_agent"),
          field<&Config::username>("username"), field<&Config::mode>("mode"),
          field<&Config::agent>("agent"), field<&Config::provider>("provider"),
          field<&Config::mcp>("mcp"),
          field<&Config::enable_all_project_mcp_servers>("enableAllProjectMcpServers"),
          field<&Config::enabled_mcpjson_servers>("enabledMcpjsonServers"),
          field<&Config::disabled_mcpjson_servers>("disabledMcpjsonServers"),
          field<&Config::formatter>("formatter"), field<&Config::lsp>("lsp"),
          field<&Config::instructions>("instructions"), field<&Config::permission>("permission"),
          field<&Config::permissions>("permissions"), field<&Config::tools>("tools"),
          field<&Config::enterprise>("enterprise"), field<&Config::compaction>("compaction"),
          field<&Config::cache>("cache"), field<&Config::experimental>("experimental"),
          field<&Config::env>("env"), field<&Config::include_co_authored_by>("includeCoAuthoredBy"),
          field<&Config::browser>("browser"), field<&Config::worktree>("worktree"));

// With every member optional, {} reads as a Config with nothing set. {"recap":true,"other":1} sets
// recap alone, while {"recap":true,"recap":false} is an error.
std::expected<Config, json::Error> read_config_from_text(std::string_view text) {
  return records::read_text<Config>(text);
}

// Unset and false stay distinct: recap holding false writes "recap":false, an unset recap writes
// no key.
std::expected<json::Value, json::Error> write_config_to_value(const Config& config) {
  return records::write_value(config);
}

}  // namespace quelvarine
