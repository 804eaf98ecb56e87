#pragma once
// The engine client's error: one variant per cause, each shown as one line.
#include "json/src/error.h"
#include "quelvarine/src/server/server_start_error.h"

#include <cstdint>
#include <string>
#include <variant>

namespace quelvarine {

struct ClientError {
  // A body the reader could not read; the body is kept for whoever wants to look at it.
  struct Decode {
    std::string url;
    std::uint16_t status = 0;
    std::string body;
    json::Error source;
  };
  // The engine refused the event stream; nobody reconnects after this.
  struct StreamRejected {
    std::string url;
    std::uint16_t status = 0;
  };
  struct Request {
    std::string message;
  };
  struct Server {
    ServerStartError error;
  };
  using Cause = std::variant<Decode, StreamRejected, Request, Server>;

  Cause cause;

  template <class T>
  const T* as() const { return std::get_if<T>(&cause); }
  std::string to_string() const;
  // The underlying I/O error of a failed engine spawn; none otherwise.
  const platform::IoError* source() const;
};

}  // namespace quelvarine
