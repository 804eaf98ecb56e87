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
// A list left open over a session with no chapters (a new one, say) closes, so that it does not
// open by itself over the session's first prompt; the keyboard it held goes on to the window.
void close_chapter_list_without_chapters(Root& root);

// The transcript scrolls to the chapter's message at the next frame; the chapter list closes.
json::Value run_command(CommandFrame& f, command::JumpToChapter& c);

}  // namespace app
