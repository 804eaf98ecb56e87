#pragma once
// A session's transcript from the engine, for the workers that open, rewind or fork a session.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quelvarine/src/blocking/transcript/transcript.h"

namespace quelvarine {

class BlockingClient;

// The given messages unchanged (no request), else the session's messages read from the engine:
// an answer that is not a list gives none. A failure is "cannot load the session's messages: "
// and the error in full.
std::expected<std::vector<TranscriptMessage>, std::string> load_session_messages(
    const BlockingClient& client, std::string_view session_id,
    std::optional<std::vector<TranscriptMessage>> given = std::nullopt);

}  // namespace quelvarine
