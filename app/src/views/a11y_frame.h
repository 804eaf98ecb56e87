#pragma once
// The root's share of the accessibility registry in every frame: before anything is drawn the
// last frame's registrations are taken, the focus a move asked for is applied and the model
// learns which control holds the focus; the root element clears the focus ring on any press and
// carries the publisher of the frame's nodes.
#include "ui/src/div.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

void begin_root_a11y_frame(Root& root, ui::Window& window);
// The id of the control holding the window's focus: a registered control, else "composer" when
// the composer's field has it; none otherwise.
std::optional<std::string> focused_control_id(const Root& root, ui::Window& window);
ui::Div root_a11y_hooks(ui::Div frame, Root& root, ui::Context<Root>& cx);

}  // namespace app
