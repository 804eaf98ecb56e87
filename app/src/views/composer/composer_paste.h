#pragma once
// Ctrl+V in the composer, wherever the keyboard is (its field, or the window itself as after the
// start): copied files and a picture on the clipboard become attachments, a text goes into the
// field.
#include <optional>

namespace ui {
class Window;
template <class T>
class Context;
struct ClipboardItem;
}  // namespace ui

namespace app {

struct Root;

// Focuses the composer and reads the clipboard for it; the paste is made when the clipboard's
// owner answers, the window drawing and taking keys meanwhile. False when there is no composer.
bool paste_into_composer(Root& root, ui::Window& window, ui::Context<Root>& cx);

// What the clipboard held, pasted into the composer: copied files are attached (or refused with a
// notice each), else a picture is saved and attached, and the paste ends here (true); bytes
// offered as a picture that are none are refused with a notice unless there is text. Otherwise
// (a text, or a clipboard that could not be read) false, and the field takes it.
bool attach_pasted_image(Root& root, const ui::ClipboardItem& item, ui::Window& window,
                         ui::Context<Root>& cx);

}  // namespace app
