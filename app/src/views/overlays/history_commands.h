#pragma once
// The history overlay's commands and the results of its searches on the engine. Every search
// (one per keystroke) raises the generation; the results of an older one are dropped.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "app/src/messages/app_message.h"

#include <optional>
#include <string>

namespace app {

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
// Makes the search field when the overlay has none (focused, holding the query), else brings
// its text in line with the query.
void show_history_field(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Enter: opens the highlighted hit, when the highlight is on one.
void confirm_history_selection(Root& root, ui::Context<Root>& cx);

}  // namespace app
