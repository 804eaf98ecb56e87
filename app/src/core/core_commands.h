#pragma once
// Commands the core answers itself: the rail, the jump to a chapter, and the two kinds that carry
// a failure in.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::SetRailVisible& c);
// The transcript scrolls to the chapter's message at the next frame.
json::Value run_command(CommandFrame& f, command::JumpToChapter& c);
json::Value run_command(CommandFrame& f, command::Fail& c);
json::Value run_command(CommandFrame& f, command::Unsupported& c);

}  // namespace app
