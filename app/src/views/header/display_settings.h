#pragma once
// Changing one of the person's settings: the change is checked by the setting's own rule (a
// refused one answers the rule's sentence and changes nothing), a changed value is saved, the
// theme is made again for it, and a new transcript view starts from its own defaults. Setting the
// transcript view from its own command does the same.
#include "app/src/core/command_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::SetSetting& c);

}  // namespace app
