#pragma once
// Opening and closing the modal overlays. One at a time: each opener first closes the command
// palette and the overlays it names, each with its own close effect, then opens its own and asks
// the next frame to move the keyboard into it; closing asks the next frame to give it back. The
// palette's flag is among theirs, but it opens and closes through its own commands, which also
// fill and empty its rows.
#include "app/src/core/command_frame.h"
#include "app/src/core/overlays_state.h"

namespace app {

bool overlay_open(const Root& root, Overlay overlay);
// Closes the overlay with its own close effect when it is open; false when it was closed.
bool close_overlay(Root& root, Overlay overlay);
// An opening closes the composer's suggestions, pickers, mode menu and usage popover and the
// chapter list first; the overlay takes the keyboard from them, and gives it back to the composer.
void close_composer_popups(CommandFrame& f);
// An overlay opened while the palette is open would lie under it: the palette closes first.
void close_palette_first(CommandFrame& f);
// Closes what the overlay's opener closes, then opens it (staying open when it already is).
void open_overlay(CommandFrame& f, Overlay overlay);
// A command that changes what the window shows (a new session, another one opened) closes every
// overlay over it first, the palette among them, each with its own close effect.
void close_overlays_over_the_view(CommandFrame& f);

// X(overlay, its opening command, its closing command); history, plugins, MCP, providers, remote
// control and the scheduled tasks have commands of their own.
// clang-format off
#define QV_OVERLAY_COMMAND_ROWS(X) \
  X(Overlay::Settings, OpenSettings, CloseSettings) \
  X(Overlay::Shortcuts, OpenShortcuts, CloseShortcuts) \
  X(Overlay::Memory, OpenMemory, CloseMemory) \
  X(Overlay::Updates, OpenUpdates, CloseUpdates)
// clang-format on

#define QV_DECLARE_OVERLAY_COMMANDS(overlay, open, close)     \
  json::Value run_command(CommandFrame& f, command::open& c); \
  json::Value run_command(CommandFrame& f, command::close& c);
QV_OVERLAY_COMMAND_ROWS(QV_DECLARE_OVERLAY_COMMANDS)
#undef QV_DECLARE_OVERLAY_COMMANDS

}  // namespace app
