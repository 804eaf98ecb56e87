/*
 * Turns a client error into text for display. The full line comes from visiting the cause with one
 * overload per alternative, while cause_text() gives only the link beneath it and relies on
 * source() for a failed engine start.
 */
#include "quelvarine/src/client/client_error.h"

#include "quelvarine/src/client/status_error.h"

#include <fmt/format.h>

namespace quelvarine {

std::string ClientError::to_string() const {
  // std::visit needs an overload for each alternative of Cause, so one added to the variant
  // without a line here does not compile.
  struct Display {
    std::string operator()(const Status& e) const {
      // The shared record is dereferenced without a check, so a Status must be built with one.
      return fmt::format("{} (HTTP {} from {})", e.error->message, e.error->status, e.error->url);
    }
    std::string operator()(const Transport& e) const {
      return fmt::format("cannot reach the server at {}: {}", e.url, e.source);
    }
    std::string operator()(const Truncated& e) const {
      return fmt::format("the response body from {} (status {}) was cut off: {}", e.url, e.status,
                         e.source);
    }
    std::string operator()(const Refused& e) const {
      return fmt::format("{} {}: the server refused it", e.method, e.path);
    }
    std::string operator()(const Decode& e) const {
      // The kept body stays out of the line; only the reader's error is shown.
      return fmt::format("cannot read the response from {} (status {}): {}", e.url, e.status,
                         e.source.to_string());
    }
    std::string operator()(const StreamRejected& e) const {
      return fmt::format(
          "the server refused the event stream from {} (status {}); not reconnecting", e.url,
          e.status);
    }
    std::string operator()(const Ended& e) const {
      return fmt::format("the engine that served {} has ended; the request was not sent", e.url);
    }
    std::string operator()(const NotEngine& e) const {
      // withheld() sets this flag only for PeerVerdict::OtherProgram.
      if (e.other_program)
        return fmt::format(
            "the engine's address {} is held by another program; the request was not sent", e.url);
      return fmt::format(
          "cannot tell which program holds the engine's address {}; the request was not sent",
          e.url);
    }
    std::string operator()(const Unlooked& e) const {
      return fmt::format(
          "cannot look at the engine's connection to {}: the application has no file "
          "descriptors left; the request was not sent",
          e.url);
    }
    std::string operator()(const Request& e) const {
      return "cannot build the request: " + e.message;
    }
    std::string operator()(const Server& e) const { return e.error.to_string(); }
  };
  return std::visit(Display{}, cause);
}

const platform::IoError* ClientError::source() const {
  // The pointer comes from the error held in `cause`, so it should not be kept longer than this
  // object.
  if (const auto* server = as<Server>()) return server->error.source();
  return nullptr;
}

std::optional<std::string> ClientError::cause_text() const {
  // The variant holds one alternative, so at most one test matches and their order has no effect.
  // Status or Refused, for example, falls through to nullopt.
  if (const auto* e = as<Transport>()) return e->source;
  if (const auto* e = as<Truncated>()) return e->source;
  if (const auto* e = as<Decode>()) return e->source.to_string();
  if (const auto* e = source()) return e->to_string();
  return std::nullopt;
}

}  // namespace quelvarine
