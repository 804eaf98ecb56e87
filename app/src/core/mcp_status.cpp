/*
 * Requests the MCP statuses for the active project and remembers which folder they were asked for,
 * so that a change of project can be noticed.
 */
#include "app/src/core/mcp_status.h"

#include "app/src/core/root.h"
#include "app/src/work/engine_catalogue_requests.h"

namespace app {

void reload_mcp_status(Root& root) {
  if (!root.blocking) return;
  // Set before the answer arrives, so follow_mcp_folder does not ask again while the request is
  // under way.
  root.model.mcp_panel.folder = root.model.active_project;
  start_mcp_status_request(root.blocking->with_directory(root.model.active_project), root.sender,
                           root.model.mcp_panel.statuses.ask());
}

void follow_mcp_folder(Root& root) {
  if (root.blocking && root.model.mcp_panel.folder != root.model.active_project)
    reload_mcp_status(root);
}

}  // namespace app
