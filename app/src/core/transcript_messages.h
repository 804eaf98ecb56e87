#pragma once
// A session's transcript as its loads answer: the engine's answer for the active or the split
// session, and a load from the engine's store or from the engine put on screen.
#include "app/src/core/message_frame.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// The performance log's line for a transcript put on screen: from the engine's store (a first
// copy) or from the engine, with the transcript's message count and the time it took to apply.
std::string transcript_shown_line(std::string_view session_id, bool from_store,
                                  std::size_t messages, double ms);

void handle_message(Root& root, message::Transcript& m);
void handle_message(Root& root, message::TranscriptLoaded& m);

}  // namespace app
