#pragma once
// Dictation's two workers: the start opens the microphone and posts DictationStarted; the
// transcriber stops the recording, recognises it and posts DictationText. Both are detached.
#include "app/src/messages/app_message.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app {

class DictationRecording;

void start_dictation_start(std::uint64_t generation, AppMessageSender sender);
void start_dictation_transcriber(std::shared_ptr<DictationRecording> recording,
                                 std::optional<std::string> command,
                                 std::optional<std::string> session, AppMessageSender sender);

}  // namespace app
