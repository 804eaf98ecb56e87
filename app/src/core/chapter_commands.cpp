#include "app/src/core/chapter_commands.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

namespace app {

json::Value run_command(CommandFrame& f, command::JumpToChapter& c) {
  auto target = f.root.model.jump_to_chapter(c.chapter);
  if (!target) return error_result(std::move(target.error()));
  f.root.view.transcript_jump = std::move(*target);
  f.cx.notify();
  return ok_result();
}

}  // namespace app
