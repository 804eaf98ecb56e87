#pragma once
// Sending a request whose answer is an engine record (or a list or map of records), read with the
// record's own reader from the whole body.
#include <expected>

#include "quelvarine/src/client/send.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

template <class T>
std::expected<T, ClientError> send_for_record(const EngineClient& client, const RequestBuilder& request) {
  return send_and_decode(client, request, [](std::string_view text) { return records::read_text<T>(text); });
}

}  // namespace quelvarine
