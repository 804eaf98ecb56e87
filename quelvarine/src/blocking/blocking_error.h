#pragma once
// The error of every blocking call: a sentence of its own, or an engine client error carried whole.
#include <expected>
#include <string>
#include <variant>

#include "json/src/error.h"
#include "quelvarine/src/client/client_error.h"

namespace quelvarine {

class BlockingError {
 public:
  static BlockingError message(std::string text) { return BlockingError(std::move(text)); }
  static BlockingError wrapping(ClientError error) {
    return BlockingError(Wrapped{std::move(error)});
  }
  // An engine client error as the blocking calls hand it on: a failure status as the engine's
  // message alone, every other error wrapped. So TRY passes engine client errors up.
  explicit BlockingError(ClientError error);
  // A JSON reader's or writer's error, by its message.
  explicit BlockingError(const json::Error& error) : shape_(error.to_string()) {}

  // The text alone, or the wrapped error's display text.
  std::string to_string() const;
  // The display text, then ": " and each cause: what callers show and log.
  std::string full_text() const;
  // The wrapped engine client error, when there is one.
  const ClientError* client_error() const { return std::get_if<ClientError>(&shape_); }

 private:
  struct Wrapped {
    ClientError error;
  };
  explicit BlockingError(std::string text) : shape_(std::move(text)) {}
  explicit BlockingError(Wrapped wrapped) : shape_(std::move(wrapped.error)) {}
  std::variant<std::string, ClientError> shape_;
};

template <class T>
using BlockingResult = std::expected<T, BlockingError>;

// A failure status gives the engine's own message alone; every other error is wrapped.
BlockingError sdk_error_into_io(ClientError error);
// "cannot read the server's reply ({first}; {second})"
BlockingError server_reply_error(const json::Error& first, json::Error second);

}  // namespace quelvarine
