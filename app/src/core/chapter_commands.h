#pragma once
// The jump to a chapter of the transcript, and the chapter list's closing.
#include "app/src/core/command_frame.h"

namespace ui {
class Window;
}  // namespace ui

namespace app {

struct Root;

// The chapter list closes; the keyboard it held goes back to the composer.
void close_chapter_list(Root& root, ui::Window& window);

// The transcript scrolls to the chapter's message at the next frame; the chapter list closes.
json::Value run_command(CommandFrame& f, command::JumpToChapter& c);

}  // namespace app
