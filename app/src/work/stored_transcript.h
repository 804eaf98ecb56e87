#pragma once
// The transcript worker's first step: a session's messages straight from the engine's store, so
// that the transcript shows before the engine answers.
#include "api/src/store/stored_messages.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace app {

// When the store folder is known and holds the session, hands its messages (the list and whether
// the limit left some out) to `post`; whether anything was posted. The engine is asked for the
// session's messages afterwards in any case.
bool post_stored_transcript(const std::optional<std::filesystem::path>& store,
                            std::string_view session_id, std::optional<std::size_t> limit,
                            const std::function<void(api::StoredMessages)>& post);

}  // namespace app
