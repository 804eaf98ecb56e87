#pragma once
// The intro: whether it plays at start-up, playing it again, skipping it, the timers that move
// it on, and the screen and leave overlay the root view draws while it runs.
#include "json/src/value.h"
#include "ui/src/div.h"

#include <optional>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Whether the intro plays at start-up: by default on the first start outside automation;
// `KVO_DESKTOP_INTRO` ("1", "on", "play", "always" / "0", "off", "skip", "never", any case,
// blanks around) overrides it, any other text leaves the default.
bool decide_intro(bool intro_seen, std::optional<std::string_view> intro_text, bool automation);

// Starts a play from its first frame (`calm`: the quiet form, for a desktop asking for less
// motion). A play already running is replaced; its timers then change nothing. With
// `wait_for_engine`, a play that runs out before `end_intro_wait` holds its last frame.
void start_intro(Root& root, bool calm, bool wait_for_engine = false);
// The palette's "Play the intro": a play that does not wait for anything.
void replay_intro(Root& root, ui::Context<Root>& cx);
// The play at start-up, when `decide_intro` says so. It waits for the engine while the engine is
// starting. It begins in its full form at once; once `window` has shown its first frame the
// desktop is asked whether it wants less motion, and the play begins again calm at its next frame
// when it does.
void start_intro_at_launch(Root& root, ui::Window& window);
// Enter, Space, Escape, the skip button or a press on the intro: a short fade to the window.
void skip_intro(Root& root, ui::Context<Root>& cx);
// The end of the play phase: the fade to the window begins, or, while the engine is still
// starting, the last frame holds.
void finish_intro_play(Root& root, ui::Context<Root>& cx);
// The engine is ready or failed to start: an intro holding for it fades out at its next frame
// (which the message's repaint brings); an intro still playing runs out as usual.
void end_intro_wait(Root& root);
// Whether the play ran out while waiting for the engine and holds its last frame over the window.
bool intro_holds(const Root& root);
// Whether the current play still waits for the engine's start to end.
bool intro_waits_for_engine(const Root& root);

// Called early in every render: the intro screen while the intro owns the window (moving a
// play that has not started yet into its play phase), else none.
std::optional<ui::AnyElement> render_intro_if_playing(Root& root, ui::Window& window,
                                                      ui::Context<Root>& cx);
// The fading overlay above the window while the intro leaves, else none.
std::optional<ui::AnyElement> render_intro_leave(Root& root, ui::Window& window,
                                                 ui::Context<Root>& cx);

struct CommandFrame;
namespace command {
struct PlayIntro;
}
json::Value run_command(CommandFrame& f, command::PlayIntro& c);

}  // namespace app
