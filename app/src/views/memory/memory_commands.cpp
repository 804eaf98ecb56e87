#include "app/src/views/memory/memory_commands.h"

#include "app/src/core/feature_frame.h"
#include "app/src/core/memory_view_state.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/session_client.h"
#include "app/src/model/text.h"
#include "app/src/views/memory/memory_feature.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

std::size_t standing_rule_count(const Root& root) {
  if (!root.rail->info || !root.rail->info->memory.builtin) return 0;
  return root.rail->info->memory.rules.size();
}

std::optional<quelvarine::BlockingClient> memory_client(const Root& root) {
  if (!root.blocking) return std::nullopt;
  if (root.model.active_session_id) return client_for_session(root, *root.model.active_session_id);
  return root.blocking->with_directory(root.model.active_project);
}

// Runs one of the panel's handlers in its frame, then does what it asked of the window: the
// notice shown, the rail's overview read again at the next refresh.
template <typename Handler>
void in_memory_frame(Root& root, Handler&& handler) {
  MemoryFrame frame{root.model.memory, memory_client(root), root.sender, standing_rule_count(root)};
  run_in_frame(frame, std::forward<Handler>(handler), [&](MemoryFrame& f) {
    carry_out(root, f.asks);
    if (f.reread_overview) root.rail->folder.reset();
  });
}

}  // namespace

void open_memory_panel(Root& root) {
  root.model.overlays[Overlay::Memory] = true;
  std::string query = related_memory_query(root.model);
  in_memory_frame(root, [&](MemoryFrame& f) { open_memory(f, std::move(query)); });
}

void hide_memory_panel(Root& root) {
  root.model.memory.forget.reset();
  root.view.memory->search_events.reset();
  root.view.memory->search_field.reset();
}

void search_memory(Root& root, std::optional<std::string> text) {
  const bool searched = text.has_value();
  std::string query = searched ? std::move(*text) : related_memory_query(root.model);
  in_memory_frame(root,
                  [&](MemoryFrame& f) { start_memory_search(f, std::move(query), searched); });
}

void keep_related_memory_current(Root& root) {
  const MemoryPanelState& memory = root.model.memory;
  if (!root.model.overlays[Overlay::Memory] || memory.searched || memory.loading) return;
  std::string query = related_memory_query(root.model);
  if (query == memory.query) return;
  in_memory_frame(root, [&](MemoryFrame& f) { start_memory_search(f, std::move(query), false); });
}

void select_memory(Root& root, Pick pick) {
  in_memory_frame(root, [&](MemoryFrame& f) { select_memory(f, pick); });
}

void begin_forget_memory(Root& root, std::string text) {
  in_memory_frame(root, [&](MemoryFrame& f) { begin_forget_memory(f, std::move(text)); });
}

void confirm_forget_memory(Root& root) {
  in_memory_frame(root, [](MemoryFrame& f) { confirm_forget_memory(f); });
}

void cancel_forget_memory(Root& root) {
  in_memory_frame(root, [](MemoryFrame& f) { cancel_forget_memory(f); });
}

json::Value run_command(CommandFrame& f, command::SearchMemory& c) {
  const std::string text(trim_unicode(c.query));
  if (!f.root.model.overlays[Overlay::Memory]) {
    RootCommand open = command::OpenMemory{};
    (void)dispatch_in_frame(f, open);
  }
  if (!text.empty()) search_memory(f.root, text);
  return ok_result();
}

void handle_message(Root& root, message::MemoryHits& m) {
  in_memory_frame(root, [&](MemoryFrame& f) { apply_memory_hits(f, m); });
}

void handle_message(Root& root, message::MemoryForgot& m) {
  in_memory_frame(root, [&](MemoryFrame& f) { apply_memory_forgot(f, m); });
}

}  // namespace app
