#pragma once
// The worker that loads one session's transcript. A load that starts on an empty transcript
// (`first_copy`) first posts a copy of the newest messages a window shows, so that they show at
// once: the engine's own first read of them, or the engine's store when the engine has not
// answered within a few milliseconds; then the engine's whole answer, asked behind that first
// read. A session that holds fewer messages than the first read asks for is answered by it
// alone. A first copy goes out as the store's always did (TranscriptLoaded's `from_store`): it
// only fills an empty transcript and does not end the load. With a limit the engine is asked for
// only that many of the newest messages, and each answer says whether earlier ones were left out.
#include "app/src/messages/app_message.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

void start_transcript_loader(const quelvarine::BlockingClient& client,
                             std::optional<std::filesystem::path> store, std::string session_id,
                             std::optional<std::size_t> limit, bool first_copy,
                             AppMessageSender sender);

// The worker that reads the newest `limit` messages of a session the window shows beside the
// active one and posts them as Transcript (a failed read posts none).
void start_session_messages_request(const quelvarine::BlockingClient& client,
                                    std::string session_id, std::size_t limit,
                                    AppMessageSender sender);

// The answer read as ReadMessages reads it, a message at a time, each message's JSON let go once
// read, so that a long session is not held twice over, as JSON and as records.
ReadMessages read_messages_releasing(json::Value messages);

// The engine's messages of a session (the newest `limit` of them), read a message at a time
// as they come from the answer, so that the answer is never held whole as records or JSON; with
// how many the answer listed. A failure is told on standard error after `failure`.
struct EngineMessages {
  ReadMessages read;
  std::size_t listed = 0;
};
std::optional<EngineMessages> read_engine_messages(const quelvarine::BlockingClient& client,
                                                   const std::string& id,
                                                   std::optional<std::size_t> limit,
                                                   std::string_view failure);

// Whether an engine answer read with `limit` may leave earlier messages out: it is a list at
// least as long as the limit (`listed` messages long).
bool engine_answer_has_earlier(const json::Value& messages, std::optional<std::size_t> limit);
bool engine_answer_has_earlier(std::size_t listed, std::optional<std::size_t> limit);

}  // namespace app
