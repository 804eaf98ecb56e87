/*
 * Jumps the transcript to a chapter and closes the chapter list, after a jump or when the model
 * holds no chapters. A refused chapter returns its error before the view is touched, so the list
 * stays as it was.
 */
#include "app/src/core/chapter_commands.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

namespace app {

void close_chapter_list(Root& root, ui::Window& window) {
  // Focus moves only if the list holds it now, so closing the list never takes the keyboard from
  // another field.
  if (root.view.chapter_list_open && root.view.chapter_list_focus.contains_focused(window))
    root.view.pickers.focus_request = PickerFocus::Composer;
  root.view.chapter_list_open = false;
  root.view.chapter_mark.reset();
}

void close_chapter_list_without_chapters(Root& root) {
  if (!root.model.chapters.empty()) return;
  root.view.chapter_list_open = false;
  root.view.chapter_mark.reset();
}

json::Value run_command(CommandFrame& f, command::JumpToChapter& c) {
  auto target = f.root.model.jump_to_chapter(c.chapter);
  if (!target) return error_result(std::move(target.error()));
  f.root.view.transcript_jump = std::move(*target);
  close_chapter_list(f.root, f.window);
  f.cx.notify();
  return ok_result();
}

}  // namespace app
