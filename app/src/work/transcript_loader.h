#pragma once
// The worker that loads one session's transcript: the engine's store first, so that it shows at
// once, then the engine's own answer.
#include "app/src/core/app_message.h"

#include <filesystem>
#include <optional>
#include <string>

namespace app {

void start_transcript_loader(const quelvarine::BlockingClient& client,
                             std::optional<std::filesystem::path> store, std::string session_id,
                             AppMessageSender sender);

}  // namespace app
