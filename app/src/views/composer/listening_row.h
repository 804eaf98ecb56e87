#pragma once
// The row above the composer's text while dictation is on: a dot, "Listening…" with the time
// since the recording began and the recording's live text, and the button that stops it.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <cstdint>
#include <optional>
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
// The row's text: the elapsed time, then what the recording has to say while it runs (the notice
// the ticker picked up: the five-minute limit coming, the microphone gone), when there is one.
std::string listening_text(std::int64_t seconds, const std::optional<std::string>& live);
ui::AnyElement render_listening_row(Root& root, ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app
