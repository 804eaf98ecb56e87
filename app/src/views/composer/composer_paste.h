#pragma once
// Ctrl+V in the composer, where copied files and a picture on the clipboard become attachments.
namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Ctrl+V in the composer: copied files are attached (or refused with a notice each), else a
// picture on the clipboard is saved and attached, and the key ends here (true); bytes offered as
// a picture that are none are refused with a notice unless there is text. Otherwise (nothing of
// these, or the composer not focused) false, and the text field pastes text.
bool attach_pasted_image(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
