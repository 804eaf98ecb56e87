#pragma once
// The transcript frame: the open session's messages in a virtual list that follows its newest
// output while the person has not scrolled away, and keeps its place when earlier messages
// arrive in front.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The key of the item after the last message: a NUL byte and "tail".
inline const std::string kTailKey = std::string(1, '\0') + "tail";

ui::AnyElement render_transcript_frame(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                       const ViewColors& colors);

}  // namespace app
