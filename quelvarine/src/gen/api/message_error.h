#pragma once
// Why an assistant message ended without a reply: the union of the engine's message errors,
// tagged by "name", each error a record with its details under `data`.
#include <optional>
#include <string>
#include <variant>

#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct ProviderAuthErrorData {
  std::string provider_id;
  std::string message;
  friend bool operator==(const ProviderAuthErrorData&, const ProviderAuthErrorData&) = default;
};
QV_DECLARE_RECORD(ProviderAuthErrorData);

// Also the details of an aborted message.
struct UnknownErrorData {
  std::string message;
  friend bool operator==(const UnknownErrorData&, const UnknownErrorData&) = default;
};
QV_DECLARE_RECORD(UnknownErrorData);

struct MessageOutputLengthErrorData {
  std::optional<std::string> message;
  friend bool operator==(const MessageOutputLengthErrorData&,
                         const MessageOutputLengthErrorData&) = default;
};
QV_DECLARE_RECORD(MessageOutputLengthErrorData);

// A failed provider request. The headers and body are the provider's answer and may echo
// credentials: carry them, never log them.
struct ApiErrorData {
  std::string message;
  std::optional<double> status_code;
  bool is_retryable = false;
  std::optional<records::Map<std::string>> response_headers;
  std::optional<std::string> response_body;
  std::optional<records::Map<std::string>> metadata;
  friend bool operator==(const ApiErrorData&, const ApiErrorData&) = default;
};
QV_DECLARE_RECORD(ApiErrorData);

struct StructuredOutputErrorData {
  std::string message;
  double retries = 0;
  friend bool operator==(const StructuredOutputErrorData&,
                         const StructuredOutputErrorData&) = default;
};
QV_DECLARE_RECORD(StructuredOutputErrorData);

struct ProviderAuthError {
  ProviderAuthErrorData data;
  friend bool operator==(const ProviderAuthError&, const ProviderAuthError&) = default;
};
QV_DECLARE_RECORD(ProviderAuthError);

struct UnknownError {
  UnknownErrorData data;
  friend bool operator==(const UnknownError&, const UnknownError&) = default;
};
QV_DECLARE_RECORD(UnknownError);

struct MessageOutputLengthError {
  MessageOutputLengthErrorData data;
  friend bool operator==(const MessageOutputLengthError&,
                         const MessageOutputLengthError&) = default;
};
QV_DECLARE_RECORD(MessageOutputLengthError);

struct MessageAbortedError {
  UnknownErrorData data;
  friend bool operator==(const MessageAbortedError&, const MessageAbortedError&) = default;
};
QV_DECLARE_RECORD(MessageAbortedError);

// Written with "name": "APIError" first wherever it stands (a message error or a retry part's
// error); when read, "name" is not looked at.
struct ApiError {
  ApiErrorData data;
  friend bool operator==(const ApiError&, const ApiError&) = default;
};
QV_DECLARE_RECORD(ApiError);

struct StructuredOutputError {
  StructuredOutputErrorData data;
  friend bool operator==(const StructuredOutputError&, const StructuredOutputError&) = default;
};
QV_DECLARE_RECORD(StructuredOutputError);

struct MessageError : std::variant<ProviderAuthError, UnknownError, MessageOutputLengthError,
                                   MessageAbortedError, ApiError, StructuredOutputError, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(MessageError);

}  // namespace quelvarine
