#pragma once
// Messages the core handles itself: the engine's start, session lists, transcripts, events, the
// snapshot and the event stream's failures.
#include "app/src/core/message_frame.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// The performance log's line for a transcript put on screen: from the engine's store (a first
// copy) or from the engine, with the transcript's message count and the time it took to apply.
std::string transcript_shown_line(std::string_view session_id, bool from_store,
                                  std::size_t messages, double ms);

void handle_message(Root& root, message::Sessions& m);
void handle_message(Root& root, message::SessionsListed& m);
void handle_message(Root& root, message::Transcript& m);
void handle_message(Root& root, message::TranscriptLoaded& m);
void handle_message(Root& root, message::Event& m);
void handle_message(Root& root, message::Snapshot& m);
void handle_message(Root& root, message::EngineVersion& m);
void handle_message(Root& root, message::EventStreamFailed& m);
void handle_message(Root& root, message::EventStreamGap& m);

}  // namespace app
