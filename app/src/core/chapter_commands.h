#pragma once
// The jump to a chapter of the transcript.
#include "app/src/core/command_frame.h"

namespace app {

// The transcript scrolls to the chapter's message at the next frame.
json::Value run_command(CommandFrame& f, command::JumpToChapter& c);

}  // namespace app
