#include "app/src/views/conversation/steps/fold_commands.h"

#include "app/src/settings/app_settings.h"
#include "app/src/views/header/display_settings.h"

namespace app {

// The view is one of the person's settings: it is set, saved and applied as every other is.
json::Value run_command(CommandFrame& f, command::SetTranscriptView& c) {
  command::SetSetting setting{&AppSettings::transcript_view, c.view};
  return run_command(f, setting);
}

}  // namespace app
