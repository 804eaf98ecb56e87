#pragma once
// The blocking start of the engine, for worker threads: the start runs to its end on the
// caller's thread, and the running engine is kept in the handle.
#include "quelvarine/src/client/client_error.h"
#include "quelvarine/src/server/engine_server.h"
#include "quelvarine/src/server/server_options.h"

#include <expected>

namespace quelvarine {

// Dropping it stops the engine.
struct BlockingServer {
  EngineServer server;
};

std::expected<BlockingServer, ClientError> new_blocking_server_handle(const ServerOptions& options);

}  // namespace quelvarine
