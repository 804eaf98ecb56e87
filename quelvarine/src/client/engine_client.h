#pragma once
// The application's handle on the engine's HTTP API: one base address, one bearer token and the
// one HTTP client, shared by every copy; a copy may be bound to a project folder.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quelvarine/src/client/engine_runs.h"
#include "quelvarine/src/client/http_client.h"

namespace quelvarine {

// Built once and only read afterwards, so copies on many threads share it without a lock.
struct ClientShared {
  ClientShared(std::string base, std::string bearer, bool direct, HttpLimits limits = {},
               EngineRuns runs = {})
      : base_url(std::move(base)),
        token(std::move(bearer)),
        engine_runs(std::move(runs)),
        http(direct, limits) {}

  std::string base_url;  // without any trailing "/"
  std::string token;
  EngineRuns engine_runs;  // asked before the token goes out on a connection
  HttpClient http;
};

struct EngineClient {
  std::optional<std::string> directory;  // the project folder named on every request but two
  std::shared_ptr<const ClientShared> shared;
};

// Never fails. Every proxy is off when the address names a loopback host. Every request of the
// client and its copies keeps within `limits`, and goes out, its event stream too, only while
// `engine_runs` (when given) says the engine still runs.
EngineClient new_engine_client(std::string_view base_url, std::string token, HttpLimits limits = {},
                               EngineRuns engine_runs = {});
// Whether the host of `address` is "localhost", "::1" or starts with "127.".
bool is_loopback_address(std::string_view address);
// A copy bound to `directory` (unbound when it is empty), over the same shared state.
EngineClient client_with_directory(const EngineClient& client, std::string_view directory);

}  // namespace quelvarine
