/*
 * Answers simple commands without starting any worker: one sets a pane's visibility in the model,
 * one leaves a chapter's target in the view for a later frame, and two only turn what they carry
 * into an error result.
 */
#include "app/src/core/core_commands.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

json::Value run_command(CommandFrame& f, command::SetRailVisible& c) {
  f.root.model.panes.rail = c.visible;
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::JumpToChapter& c) {
  auto target = f.root.model.jump_to_chapter(c.chapter);
  // Returning here leaves a jump that is still pending in the view untouched.
  if (!target) return error_result(std::move(target.error()));
  f.root.view.transcript_jump = std::move(*target);
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame&, command::Fail& c) {
  return error_result(std::move(c.message));
}

json::Value run_command(CommandFrame&, command::Unsupported& c) {
  return error_result(fmt::format("unsupported action: {}", c.action));
}

}  // namespace app
