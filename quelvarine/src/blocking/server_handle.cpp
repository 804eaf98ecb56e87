/*
 * Passes the options to start_server and, on failure, wraps its error as ClientError::Server; on
 * success the engine moves into the returned handle.
 */
#include "quelvarine/src/blocking/server_handle.h"

#include "quelvarine/src/server/start_server.h"

namespace quelvarine {

std::expected<BlockingServer, ClientError> new_blocking_server_handle(
    const ServerOptions& options) {
  auto server = start_server(options);
  if (!server) return std::unexpected(ClientError{ClientError::Server{std::move(server.error())}});
  return BlockingServer{std::move(*server)};
}

}  // namespace quelvarine
