#pragma once
// Setting the transcript view: the new word is kept and saved when it changed, and every row a
// person opened or closed falls back to the default of the view.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::SetTranscriptView& c);

}  // namespace app
