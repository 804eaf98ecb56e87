#pragma once
// The MCP servers the stand-in reports: a fixed few, one in each state the panel shows, whose
// statuses follow the connects and disconnects it is sent while the process runs.
#include "standin-engine/src/json.h"

namespace standin {

// The configuration's "mcp" section for those servers.
Json mcp_config();

}  // namespace standin
