#include "quelvarine/src/client/client_error.h"

#include <fmt/format.h>

namespace quelvarine {

std::string ClientError::to_string() const {
  struct Display {
    std::string operator()(const Decode& e) const {
      return fmt::format("cannot read the response from {} (status {}): {}", e.url, e.status, e.source.to_string());
    }
    std::string operator()(const StreamRejected& e) const {
      return fmt::format("the server refused the event stream from {} (status {}); not reconnecting", e.url, e.status);
    }
    std::string operator()(const Request& e) const { return "cannot build the request: " + e.message; }
    std::string operator()(const Server& e) const { return e.error.to_string(); }
  };
  return std::visit(Display{}, cause);
}

const platform::IoError* ClientError::source() const {
  if (const auto* server = as<Server>()) return server->error.source();
  return nullptr;
}

}  // namespace quelvarine
