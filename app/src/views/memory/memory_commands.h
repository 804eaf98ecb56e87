#pragma once
// The memory panel at the root: opening starts the search related to the active session, a
// submitted text searches the engine's memory, and forgetting a hit asks for a dry run before
// the real forget. The work is memory_feature.h's; these hand it the panel's frame.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "app/src/model/model_records.h"
#include "app/src/views/memory/memory_panel.h"

#include <string>

namespace app {

// What the opener and the closer of the memory overlay add to their flag.
void open_memory_panel(Root& root);
void hide_memory_panel(Root& root);
// A search of the related query when `text` is none, else of the text typed.
void search_memory(Root& root, std::optional<std::string> text);
void select_memory(Root& root, Pick pick);
void begin_forget_memory(Root& root, std::string text);
void confirm_forget_memory(Root& root);
void cancel_forget_memory(Root& root);
// Inside the root's refresh: the related list follows the active session.
void keep_related_memory_current(Root& root);
// Hands the panel the model's record and the rail's standing rules as they stand, each frame so
// that a closed panel lets its field go; true when the panel is open, so is drawn.
bool hand_memory_view(Root& root, const ui::Entity<MemoryOverlay>& panel, ui::Window& window,
                      ui::Context<Root>& cx);
// What the person did in the panel, run on the root as the panel's own listeners ran it.
void on_memory_event(Root& root, const MemoryEvent& event, ui::Window& window,
                     ui::Context<Root>& cx);

json::Value run_command(CommandFrame& f, command::SearchMemory& c);
void handle_message(Root& root, message::MemoryHits& m);
void handle_message(Root& root, message::MemoryForgot& m);

}  // namespace app
