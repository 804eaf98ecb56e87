#pragma once
// The transcript moved from the keyboard: a page up or down and to either end, from the composer,
// from a control in the transcript or from the transcript itself; the keys are the window's
// (PageUp, PageDown, Ctrl+Home, Ctrl+End, and with Shift from the composer).
#include "ui/src/div.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

enum class TranscriptMove { PageUp, PageDown, Start, End };

// Scrolls the transcript; with no transcript drawn, or one covered by an overlay, the keys go on
// to the next handler.
void move_transcript(Root& root, TranscriptMove move, ui::Window& window, ui::Context<Root>& cx);

// Adds the listeners of these keys to the root element.
ui::Div transcript_key_listeners(ui::Div frame, ui::Context<Root>& cx);

}  // namespace app
