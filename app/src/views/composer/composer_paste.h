#pragma once
// Ctrl+V in the composer, where a picture on the clipboard becomes an attachment.
namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Ctrl+V in the composer: with a picture on the clipboard it is saved and attached and the key
// ends here (true); otherwise (no picture, or the composer not focused) false, and the text
// field pastes text.
bool attach_pasted_image(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
