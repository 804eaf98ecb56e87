#pragma once
// The command palette's operations on the root: opening, closing and toggling it, running an
// entry by its id, the selection keys, the search field's events, the re-filter after every
// change of the root while it is open, and what the next frame carries out for it.
#include "app/src/core/command_frame.h"

#include <string>
#include <string_view>

namespace ui {
class App;
template <class T>
class Entity;
}  // namespace ui

namespace app {

struct PaletteField;
struct PaletteOverlay;

json::Value run_command(CommandFrame& f, command::OpenPalette& c);
json::Value run_command(CommandFrame& f, command::ClosePalette& c);
json::Value run_command(CommandFrame& f, command::RunPaletteEntry& c);
json::Value run_command(CommandFrame& f, command::OpenUpdatesAndCheck& c);
json::Value run_command(CommandFrame& f, command::CommitAllChanges& c);

void open_command_palette(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Nothing when the palette is closed.
void close_command_palette(Root& root, ui::Context<Root>& cx);
// Runs the entry's action, closing the palette first when it is open; an unknown id changes
// nothing and answers "no such palette item: {id}".
json::Value run_palette_entry(Root& root, const std::string& id, ui::Window& window,
                              ui::Context<Root>& cx);

// A row clicked or the selection confirmed: the entry runs as any command does, its refusal shown
// once; an entry that is gone (or Enter on an empty list) does nothing visible.
void run_chosen_palette_entry(Root& root, const std::string& id, ui::Window& window,
                              ui::Context<Root>& cx);
void toggle_command_palette(Root& root, ui::Window& window, ui::Context<Root>& cx);
void confirm_palette_selection(Root& root, ui::Window& window, ui::Context<Root>& cx);
void dismiss_palette(Root& root, ui::Window& window, ui::Context<Root>& cx);

// The palette's view, made on first use: what the person does in it runs the palette's
// commands on the root.
const ui::Entity<PaletteOverlay>& palette_overlay(Root& root, ui::Window& window,
                                                  ui::Context<Root>& cx);
// The palette's search field: none unless the palette is open.
const PaletteField* palette_field(const Root& root, const ui::App& app);
// Hands the palette the model's record as it stands; true when it is open and has its field,
// so is drawn.
bool hand_palette_view(Root& root, ui::Context<Root>& cx);

// While the palette is open its rows follow the model, with the same query.
void refilter_open_palette(Root& root);
// At the start of each frame: the palette's focus request, then its pending action.
void apply_palette_requests(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
