#pragma once
// A session's messages for the transcript worker: transcript records and message records read
// from the engine's answer in one pass over its text.
#include <cstddef>
#include <optional>
#include <string_view>

#include "quelvarine/src/blocking/blocking_error.h"
#include "quelvarine/src/blocking/transcript/transcript_text.h"

namespace quelvarine {

class BlockingClient;

// The messages `blocking_each_session_message` hands on, the newest `limit` of them, as
// transcript records and message records (each one's `info`, or the message itself without one;
// those that do not read are left out): read in one pass where that pass gives what reading each
// element as its record and JSON value gives, else that way. `list` tells whether the answer was
// a list; a failure is the one that road meets.
BlockingResult<TranscriptRead> read_session_messages(const BlockingClient& client,
                                                     std::string_view session_id,
                                                     std::optional<std::size_t> limit);

}  // namespace quelvarine
