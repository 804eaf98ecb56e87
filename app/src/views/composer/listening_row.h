#pragma once
// The row above the composer's text while dictation is on: a dot, "Listening…" with the time
// since the recording began, and the button that stops it.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <cstdint>
#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Whole seconds as minutes, a colon and two-digit seconds: 75 reads "1:15".
std::string elapsed_text(std::int64_t seconds);
ui::AnyElement render_listening_row(Root& root, ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app
