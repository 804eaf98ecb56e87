#pragma once
// The memory panel's own work, apart from the window: the search related to the active session
// or the one typed, a hit forgotten after a dry run shows what goes, each answer applied. Its
// handlers see the panel's record and a narrow frame, never the root: memory_commands.cpp hands
// them both and carries out what they ask of the window.
#include "app/src/core/window_asks.h"
#include "app/src/messages/app_message.h"
#include "app/src/model/model_records.h"

#include <cstddef>
#include <optional>
#include <string>

namespace app {

struct AppModel;

// What the handlers reach beyond the panel's record: the engine for the active session (none
// until it is ready), the sender its workers post on and the number of standing rules the panel
// lists beside the hits. They leave here what they ask of the rest of the window.
struct MemoryFrame {
  MemoryPanelState& memory;
  std::optional<quelvarine::BlockingClient> engine;
  const AppMessageSender& sender;
  std::size_t standing_rules = 0;
  WindowAsks asks;
  // Whether the rail's overview (counts and rules) is to be read again.
  bool reread_overview = false;
};

// The related search's query: the active session's own title, else its folder's name.
std::string related_memory_query(const AppModel& model);

// Without an engine only says it is not connected yet.
void start_memory_search(MemoryFrame& f, std::string text, bool searched);
// The panel opened: what it held is let go and the related search starts.
void open_memory(MemoryFrame& f, std::string related_query);
void select_memory(MemoryFrame& f, Pick pick);
// A dry run first, so the panel can show what would go; then the real forget once confirmed.
void begin_forget_memory(MemoryFrame& f, std::string text);
void confirm_forget_memory(MemoryFrame& f);
void cancel_forget_memory(MemoryFrame& f);
// The engine's answers: an outdated search's hits are dropped; the selection stays on a row
// that still exists.
void apply_memory_hits(MemoryFrame& f, message::MemoryHits& m);
void apply_memory_forgot(MemoryFrame& f, message::MemoryForgot& m);

}  // namespace app
