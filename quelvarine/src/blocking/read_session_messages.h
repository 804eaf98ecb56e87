#pragma once
// A session's messages for the transcript worker: transcript records and message records read
// from the engine's answer in one pass over its text.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "json/src/value.h"
#include "quelvarine/src/blocking/blocking_error.h"
#include "quelvarine/src/blocking/transcript/transcript_text.h"

namespace quelvarine {

class BlockingClient;

// The messages `blocking_each_session_message` hands on, the newest `limit` of them, read into
// `read` as transcript records and message records (each one's `info`, or the message itself
// without one; those that do not read are left out) in one pass over the answer's text, with
// `read.list` set. Where that pass cannot stand for reading each element as its record and JSON
// value (whole numbers written as floating point, a record that does not read from the text,
// bad text), the elements are handed to `each` instead, as that function hands them, and `read`
// stays empty. Answers whether the answer was a list; a failure is the one that road meets.
BlockingResult<bool> read_session_messages(
    const BlockingClient& client, std::string_view session_id, std::optional<std::size_t> limit,
    TranscriptRead& read, const std::function<void(json::Value, std::size_t)>& each);

}  // namespace quelvarine
