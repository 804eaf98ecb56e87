#pragma once
// The history overlay's commands and the results of its searches on the engine. Every search
// (one per keystroke) raises the generation; the results of an older one are dropped.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "app/src/messages/app_message.h"

#include <optional>
#include <string>

namespace ui {
template <class T>
class Entity;
}  // namespace ui

namespace app {

struct HistoryOverlay;

json::Value run_command(CommandFrame& f, command::OpenHistory& c);
json::Value run_command(CommandFrame& f, command::CloseHistory& c);
json::Value run_command(CommandFrame& f, command::SearchHistory& c);
void handle_message(Root& root, message::HistoryResults& m);

// Opens the overlay when it is closed and searches: on the engine when it is ready and the
// query is not blank (the reply is answered when the results arrive), else locally at once.
void start_history_search(Root& root, std::string query, std::optional<ReplySlot> reply);
void close_history_overlay(Root& root);
// Closes the overlay and opens the hit's session.
void open_history_session(Root& root, const std::string& session_id);
// The overlay's view, made on first use: its slot holds the view's focus handle, and what the
// person does in it runs the history's commands on the root.
const ui::Entity<HistoryOverlay>& history_overlay(Root& root, ui::Window& window,
                                                  ui::Context<Root>& cx);
// Hands the overlay the model's history record as it stands; true when the overlay is open and
// has its field, so is drawn.
bool hand_history_view(Root& root, ui::Context<Root>& cx);

}  // namespace app
