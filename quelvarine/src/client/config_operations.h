#pragma once
// The engine client's read of the engine's configuration. It names the client's project folder,
// since a project may add to the configuration, and blocks the calling thread until the answer
// is in.
#include <expected>

#include "quelvarine/src/client/client_error.h"

namespace quelvarine {

struct Config;
struct EngineClient;
class RequestBuilder;

// GET /config
std::expected<Config, ClientError> config_get(const EngineClient& client);

// Sends a request built for GET /config and reads its answer as a `Config`, exactly as
// `config_get` does; for callers that hold the request already.
std::expected<Config, ClientError> send_config_request(const EngineClient& client,
                                                       const RequestBuilder& request);

}  // namespace quelvarine
