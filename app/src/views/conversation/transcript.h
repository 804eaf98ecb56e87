#pragma once
// The transcript frame: the open session's messages in a virtual list that follows its newest
// output while the person has not scrolled away, and keeps its place when earlier messages
// arrive in front.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct AppModel;
struct Root;

// The key of the item after the last message: a NUL byte and "tail".
inline const std::string kTailKey = std::string(1, '\0') + "tail";

// Key `i` of the transcript's list: the message ids in order, then the tail key.
std::string_view transcript_key(const AppModel& model, std::size_t i);

ui::AnyElement render_transcript_frame(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                       const ViewColors& colors);

}  // namespace app
