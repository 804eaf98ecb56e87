#pragma once
// The MCP servers' statuses as the engine reports them for the active project: asked for again
// when the engine says they changed or the person works in another project.
namespace app {

struct Root;

void reload_mcp_status(Root& root);
// Reloads the statuses when the active project is no longer the one they were loaded for.
void follow_mcp_folder(Root& root);

}  // namespace app
