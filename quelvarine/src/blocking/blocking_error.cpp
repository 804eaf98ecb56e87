#include "quelvarine/src/blocking/blocking_error.h"

#include <fmt/format.h>

#include "quelvarine/src/client/status_error.h"

namespace quelvarine {

std::string BlockingError::to_string() const {
  if (const auto* text = std::get_if<std::string>(&shape_)) return *text;
  return std::get<ClientError>(shape_).to_string();
}

std::string BlockingError::full_text() const {
  std::string out = to_string();
  if (const ClientError* e = client_error())
    if (auto cause = e->cause_text()) out += ": " + *cause;
  return out;
}

namespace {

std::variant<std::string, ClientError> as_handed_on(ClientError error) {
  if (const auto* status = error.as<ClientError::Status>()) return status->error->message;
  return error;
}

}  // namespace

BlockingError::BlockingError(ClientError error) : shape_(as_handed_on(std::move(error))) {}

BlockingError sdk_error_into_io(ClientError error) { return BlockingError(std::move(error)); }

BlockingError server_reply_error(const json::Error& first, json::Error second) {
  return BlockingError::message(fmt::format("cannot read the server's reply ({}; {})",
                                            first.to_string(), second.to_string()));
}

}  // namespace quelvarine
