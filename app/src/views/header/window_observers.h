#pragma once
// What the root follows in its window without any input: the desktop's light or dark appearance
// (the theme follows it when it is set to follow the system) and the ticker that keeps what
// changes by itself drawn and runs the schedules when they are due.
#include <chrono>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

inline constexpr std::chrono::seconds kTickInterval{1};
// At rest (nothing on screen changes by itself and no schedule is due sooner) the ticker looks in
// only this often while a schedule is listed, and not at all while none is, so that a window
// nobody uses sleeps.
inline constexpr std::chrono::seconds kRestingTick{10};
// A time label shown ("5m ago") is drawn again when it changes, the ticker looking in for it at
// most this often.
inline constexpr std::chrono::seconds kTimeLabelTick{60};

// Registers the appearance observer of the window; each change of appearance is kept in the
// root and the theme made from the settings in force for it.
void observe_window_appearance(Root& root, ui::Window& window, ui::Context<Root>& cx);
// The observer's body: keep the window's appearance, install the theme for it.
void on_window_appearance(Root& root, ui::Window& window, ui::Context<Root>& cx);

// Starts the ticker: every second while the tasks pane shows a running task or dictation
// records (a repaint each time), else when the next schedule is due and at least every
// kRestingTick, and when the first time label shown changes (a repaint then) but at most every
// kTimeLabelTick; with no schedule and no time label not until a command or a message gives it
// work. It ends with the root.
void start_ticker(Root& root, ui::Context<Root>& cx);
// After a command, a message or a time label drawn: a ticker resting longer than what the window
// now needs (dictation began, a running task is in view, a schedule is due sooner or was added, a
// label shown changes sooner) takes up the shorter pace at once.
void keep_ticker_pace(Root& root, ui::Context<Root>& cx);
// One tick's work; true when it asked for a repaint.
bool tick_every_second(Root& root, ui::Context<Root>& cx);

}  // namespace app
