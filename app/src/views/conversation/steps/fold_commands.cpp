#include "app/src/views/conversation/steps/fold_commands.h"

#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "ui/src/ui.h"

namespace app {

json::Value run_command(CommandFrame& f, command::SetTranscriptView& c) {
  f.root.model.settings.transcript_view = c.view;
  // Also when the view stays the same: the person asked for the view's own defaults.
  f.root.view.expanded_steps.clear();
  f.root.view.thinking_expanded.clear();
  f.root.dirty = true;
  save_state(f.root);
  f.cx.notify();
  return ok_result();
}

}  // namespace app
