#pragma once
// The transcript worker's first copy from the engine's store: a session's newest messages straight
// from its files, so that the transcript shows before the engine answers.
#include "api/src/store/stored_messages.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace app {

// How many of the newest messages a load's first copy holds (the store read and the engine's first
// read): what the first frame of a transcript can show, with room to spare. The engine's answer
// brings the rest behind it.
inline constexpr std::size_t kFirstFrameMessages = 24;

// The limit of the store read for a load of `limit` messages.
std::optional<std::size_t> store_read_limit(std::optional<std::size_t> limit);

// When the store folder is known and holds the session, hands its newest messages (the list
// and whether messages were left out) to `post`; whether anything was posted. The engine is
// asked for the session's messages in any case, without waiting for this read.
bool post_stored_transcript(const std::optional<std::filesystem::path>& store,
                            std::string_view session_id, std::optional<std::size_t> limit,
                            const std::function<void(api::StoredMessages)>& post);

}  // namespace app
