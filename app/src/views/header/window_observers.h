#pragma once
// What the root follows in its window without any input: the desktop's light or dark appearance
// (the theme follows it when it is set to follow the system) and the one-second ticker that
// keeps what changes by itself drawn.
#include <chrono>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

inline constexpr std::chrono::seconds kTickInterval{1};

// Registers the appearance observer of the window; each change of appearance is kept in the
// root and the theme made from the settings in force for it.
void observe_window_appearance(Root& root, ui::Window& window, ui::Context<Root>& cx);
// The observer's body: keep the window's appearance, install the theme for it.
void on_window_appearance(Root& root, ui::Window& window, ui::Context<Root>& cx);

// Starts the ticker: every second, a repaint while the tasks pane shows a running task or
// dictation records. It ends with the root.
void start_ticker(Root& root, ui::Context<Root>& cx);
// One tick's work; true when it asked for a repaint.
bool tick_every_second(Root& root, ui::Context<Root>& cx);

}  // namespace app
