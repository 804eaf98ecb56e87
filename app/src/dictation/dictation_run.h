#pragma once
// What the root keeps for dictation beside the model's `dictation` record: the running
// recording, the session it began in, when it began, the number of the newest start, and words
// waiting to go in at the composer's caret.
#include "ui/src/executor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app {

class DictationRecording;

struct DictationRun {
  // Every start takes the next number; a start's answer with another number is stale.
  std::uint64_t generation = 0;
  std::optional<ui::Instant> started;
  std::optional<std::string> session;
  std::shared_ptr<DictationRecording> recording;
  // Recognised words for the composer that is shown, put in at its caret once the message
  // loop has the window's context.
  std::optional<std::string> for_composer;
};

}  // namespace app
