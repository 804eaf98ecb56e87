#pragma once
// The engine client's error: one variant per cause, each shown as one line.
#include "json/src/error.h"
#include "quelvarine/src/client/engine_runs.h"
#include "quelvarine/src/server/server_start_error.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace quelvarine {

struct StatusError;

struct ClientError {
  // The engine answered with a status outside 200 to 299; the record is shared so errors copy
  // cheaply.
  struct Status {
    std::shared_ptr<const StatusError> error;
  };
  // No answer came (refused, reset); `source` is the HTTP client's text.
  struct Transport {
    std::string url;
    std::string source;
  };
  // A success answer whose body broke off.
  struct Truncated {
    std::string url;
    std::uint16_t status = 0;
    std::string source;
  };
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
  // The engine the token belongs to has ended: the request was not sent, for another program
  // may listen at its address now.
  struct Ended {
    std::string url;
  };
  // The connection reached a program that is not the engine (or one that cannot be told to be
  // it) at the engine's address: the request was not sent.
  struct NotEngine {
    std::string url;
    bool other_program = true;  // false: which program holds the address cannot be told
  };
  // The far end of the connection could not be looked at, for the application has no file
  // descriptor left to look with: the request was not sent, and the engine is none the worse.
  struct Unlooked {
    std::string url;
  };
  struct Request {
    std::string message;
  };
  struct Server {
    ServerStartError error;
  };
  // A success answer that declined the request (a `false` to a delete, an abort or a reply);
  // `path` holds the ids as given, not encoded.
  struct Refused {
    std::string method;
    std::string path;
    std::string url;
  };
  using Cause = std::variant<Status, Transport, Truncated, Decode, StreamRejected, Ended, NotEngine,
                             Unlooked, Request, Server, Refused>;

  Cause cause;

  // The error of a request to `url` held back for `verdict` (any but `Engine`).
  static ClientError withheld(std::string url, PeerVerdict verdict) {
    switch (verdict) {
      case PeerVerdict::Ended: return {Ended{std::move(url)}};
      case PeerVerdict::Closed:
        return {Transport{std::move(url), std::string(held_back_alone_because(verdict))}};
      case PeerVerdict::NoDescriptors: return {Unlooked{std::move(url)}};
      default: break;
    }
    return {NotEngine{std::move(url), verdict == PeerVerdict::OtherProgram}};
  }
  // Whether the request was held back, for the engine is gone from its address: nothing is to
  // be sent there again under its token.
  bool held_back() const { return as<Ended>() != nullptr || as<NotEngine>() != nullptr; }

  template <class T>
  const T* as() const {
    return std::get_if<T>(&cause);
  }
  std::string to_string() const;
  // The underlying I/O error of a failed engine spawn; none otherwise.
  const platform::IoError* source() const;
  // The display text of the next link of the cause chain: the HTTP client's error of Transport
  // and Truncated, the JSON reader's of Decode, the I/O error of a failed spawn; none otherwise.
  std::optional<std::string> cause_text() const;
};

}  // namespace quelvarine
