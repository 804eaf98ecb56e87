/*
 * Joins the memory panel to the root: what the person does, the search command and the engine's
 * answers all become calls to the feature's handlers. `in_memory_frame` builds a frame from the
 * root as it stands, runs the handler on the model's own record, then carries out what the frame
 * asks of the window. The panel holds no link to that record; `hand_memory_view` gives it the
 * current state, and its events come back through `on_memory_event`.
 */
#include "app/src/views/memory/memory_commands.h"

#include "app/src/core/feature_frame.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/session_client.h"
#include "app/src/model/text.h"
#include "app/src/views/markdown/markdown_actions.h"
#include "app/src/views/memory/memory_feature.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <utility>

namespace app {

namespace {

// Must agree with `standing_rules` below: this count bounds the index of a selected rule, and that
// list is what the index points into. Both give nothing until the rail's info is read, or when the
// memory is not the built-in one.
std::size_t standing_rule_count(const Root& root) {
  if (!root.rail->info || !root.rail->info->memory.builtin) return 0;
  return root.rail->info->memory.rules.size();
}

std::vector<std::string> standing_rules(const Root& root) {
  if (!root.rail->info || !root.rail->info->memory.builtin) return {};
  return root.rail->info->memory.rules;
}

std::string status_line(const Root& root) {
  if (!root.rail->info) return "Reading memory…";
  const MemorySummary& memory = root.rail->info->memory;
  if (memory.builtin)
    return fmt::format("Built-in memory is on · {} current memories, {} records", memory.memories,
                       memory.records);
  return memory.message;
}

// An active session decides the client; the active project's folder serves only when there is no
// session. None is returned until the blocking client exists, and the handlers then report that
// there is no connection.
std::optional<quelvarine::BlockingClient> memory_client(const Root& root) {
  if (!root.blocking) return std::nullopt;
  if (root.model.active_session_id) return client_for_session(root, *root.model.active_session_id);
  return root.blocking->with_directory(root.model.active_project);
}

// Runs one of the panel's handlers in its frame, then does what it asked of the window: the
// notice shown, the rail's overview read again at the next refresh.
template <typename Handler>
void in_memory_frame(Root& root, Handler&& handler) {
  // The record is a reference, so handlers write straight into the model. The client and the rule
  // count are taken afresh for each call, so an answer that arrives late is checked against the
  // rules of that moment.
  MemoryFrame frame{root.model.memory, memory_client(root), root.sender, standing_rule_count(root)};
  run_in_frame(frame, std::forward<Handler>(handler), [&](MemoryFrame& f) {
    carry_out(root, f.asks);
    if (f.reread_overview) root.rail->folder.reset();
  });
}

}  // namespace

void open_memory_panel(Root& root) {
  root.model.overlays[Overlay::Memory] = true;
  // The query is worked out here because the frame gives handlers no access to the sessions.
  std::string query = related_memory_query(root.model);
  in_memory_frame(root, [&](MemoryFrame& f) { open_memory(f, std::move(query)); });
}

void hide_memory_panel(Root& root) {
  // The panel lets its search field go when it is next handed the model.
  root.model.memory.forget.reset();
}

void search_memory(Root& root, std::optional<std::string> text) {
  // None and an empty text differ here: an empty text still counts as typed, so the list stops
  // following the session.
  const bool searched = text.has_value();
  std::string query = searched ? std::move(*text) : related_memory_query(root.model);
  in_memory_frame(root,
                  [&](MemoryFrame& f) { start_memory_search(f, std::move(query), searched); });
}

void keep_related_memory_current(Root& root) {
  const MemoryPanelState& memory = root.model.memory;
  // A typed search is left alone, and a running one is left to finish; a session change during it
  // is caught by a later refresh.
  if (!root.model.overlays[Overlay::Memory] || memory.searched || memory.loading) return;
  std::string query = related_memory_query(root.model);
  // This runs at each refresh, so without the comparison the same search would start again as soon
  // as its answer came in. Starting a search stores the new query, which makes the two equal.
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

bool hand_memory_view(Root& root, const ui::Entity<MemoryOverlay>& panel, ui::Window& window,
                      ui::Context<Root>& cx) {
  const bool open = root.model.overlays[Overlay::Memory];
  // The flag is read and cleared in one step, so the panel hears of an opening once, on the first
  // frame after it. While the panel is closed the flag is left untouched.
  const bool just_opened = open && std::exchange(root.model.memory.just_opened, false);
  MemoryShown shown;
  // A closed panel is handed an empty record.
  if (open)
    shown = MemoryShown{.memory = root.model.memory,
                        .rules = standing_rules(root),
                        .status = status_line(root),
                        .copied_block = root.view.copied_block.group};
  panel.update(cx.app(), [&](MemoryOverlay& o, ui::Context<MemoryOverlay>& c) {
    o.set_shown(std::move(shown), open, just_opened, window, c);
  });
  return open;
}

namespace {

// One overload for each kind of event. `std::visit` needs a match for every alternative, so an
// event added to the variant needs its handler here to compile.
struct OnMemoryEvent : RootEventVisit {
  // A change of the panel's record, then the refresh every press of the window ends with.
  template <typename Change>
  void refreshed(Change&& change) const {
    // The change comes first so that the refresh already works from the changed record.
    change();
    refresh_state(root);
    cx.notify();
  }

  void operator()(const MemoryPicked& e) const {
    refreshed([&] { select_memory(root, e.pick); });
  }
  void operator()(const MemorySearchSubmitted& e) const {
    // A field its panel has closed on, not yet let go, searches nothing.
    if (!root.model.overlays[Overlay::Memory]) return;
    refreshed([&] { search_memory(root, e.text); });
  }
  void operator()(const MemoryForgetAsked& e) const {
    refreshed([&] { begin_forget_memory(root, e.text); });
  }
  void operator()(const MemoryForgetConfirmed&) const {
    refreshed([&] { confirm_forget_memory(root); });
  }
  void operator()(const MemoryForgetCancelled&) const {
    refreshed([&] { cancel_forget_memory(root); });
  }
  void operator()(const MemoryFieldCancelled&) const {
    // The redraw depends on what `close_overlay` returns; the refresh runs either way.
    if (close_overlay(root, Overlay::Memory)) cx.notify();
    refresh_state(root);
  }
  void operator()(const MemoryDismissed&) const {
    run_root_command(root, command::CloseMemory{}, window, cx);
    cx.notify();
  }
  // The block comes from the memory's own text, as in any panel's markdown.
  void operator()(const MemoryCodeCopied& e) const {
    copy_text_code_block(root, e.text, e.block, e.id_prefix, window, cx);
  }
  void operator()(const MemoryPathOpened& e) const {
    run_root_command(root, command::OpenFile{e.path, e.line}, window, cx);
  }
  void operator()(const MemoryLinkOpened& e) const { open_link(root, e.url, window, cx); }
};

}  // namespace

void on_memory_event(Root& root, const MemoryEvent& event, ui::Window& window,
                     ui::Context<Root>& cx) {
  std::visit(OnMemoryEvent{root, window, cx}, event);
}

json::Value run_command(CommandFrame& f, command::SearchMemory& c) {
  const std::string text(trim_unicode(c.query));
  // Opening has to come before the typed search, since `open_memory` marks the list as related and
  // starts a search of its own. The typed search then takes a higher generation, so hits of the
  // related one are dropped even if they arrive last. A blank query, such as spaces alone, just
  // opens the panel.
  if (!f.root.model.overlays[Overlay::Memory]) {
    RootCommand open = command::OpenMemory{};
    (void)dispatch_in_frame(f, open);
  }
  if (!text.empty()) search_memory(f.root, text);
  return ok_result();
}

void handle_message(Root& root, message::MemoryHits& m) {
  // The frame counts the standing rules anew, which decides whether a selected rule still exists.
  in_memory_frame(root, [&](MemoryFrame& f) { apply_memory_hits(f, m); });
}

void handle_message(Root& root, message::MemoryForgot& m) {
  in_memory_frame(root, [&](MemoryFrame& f) { apply_memory_forgot(f, m); });
}

}  // namespace app
