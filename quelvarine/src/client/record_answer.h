#pragma once
// Requests that carry an engine record as their body, and answers that are engine records (or
// lists or maps of them), read with the record's own reader from the whole body.
#include <expected>

#include "quelvarine/src/client/send.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

template <class T>
std::expected<T, ClientError> send_for_record(const EngineClient& client,
                                              const RequestBuilder& request) {
  return send_and_decode(client, request,
                         [](std::string_view text) { return records::read_text<T>(text); });
}

// The request with `body` written as compact JSON, keys in declaration order.
template <class T>
RequestBuilder with_body(RequestBuilder request, const T& body) {
  request.json_body(records::write_text(body));
  return request;
}

}  // namespace quelvarine
