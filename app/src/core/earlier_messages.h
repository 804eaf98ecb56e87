#pragma once
// Loading earlier messages of the active session: a session loads its newest 200 messages until
// the person reaches the top of its transcript, and each further load asks for four times as
// many as are shown, then for all of them. A load that failed is not started again by itself
// until the next trigger: a scroll of the transcript, a click on the row, or a reload of the
// transcript that worked.
#include "app/src/messages/app_message.h"

#include <cstddef>
#include <optional>
#include <string>

namespace app {

struct Root;

inline constexpr std::size_t kDefaultTranscriptLimit = 200;

// How many of the session's newest messages a load reads; none for all of them.
std::optional<std::size_t> transcript_limit(const Root& root, const std::string& session_id);
// The limit after `loaded` messages were shown: 4 × max(loaded, 200) below 2,000, else none.
std::optional<std::size_t> next_transcript_limit(std::size_t loaded);

// Raises the active session's limit and reloads its transcript; nothing while a load of earlier
// messages is under way or none are left.
void load_earlier_messages(Root& root);
// The flags after a loaded transcript was applied.
void note_loaded_transcript(Root& root, const message::TranscriptLoaded& loaded);

}  // namespace app
