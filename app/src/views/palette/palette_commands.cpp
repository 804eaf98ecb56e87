/*
 * Opens, closes and filters the command palette and runs the entry chosen in it. The view's events
 * arrive at one visitor, which changes the palette state in the root's model or runs a root
 * command; the `run_command` overloads at the end carry those commands out. Keyboard focus isn't
 * moved at once: opening and closing leave a request in the palette's overlay slot, and
 * `apply_palette_requests` acts on it later, then runs any command left pending.
 */
#include "app/src/views/palette/palette_commands.h"

#include "app/src/core/notices.h"
#include "app/src/core/overlays_state.h"
#include "app/src/core/palette_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/app_model.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/overlays/overlay_focus.h"
#include "app/src/views/palette/palette_model.h"
#include "app/src/views/palette/palette_view.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

constexpr std::string_view kNoSuchItem = "no such palette item: ";

// The entries whose field takes the keyboard: they run once the palette has given it back.
bool waits_for_next_frame(const RootCommand& command) {
  return holds_alternative<command::StartRename>(command) ||
         holds_alternative<command::OpenSessionSearch>(command) ||
         holds_alternative<command::ChooseProjectFolder>(command);
}

// Gives an empty id when the selection is past the end, as when the filter leaves no items and
// `selected` is 0.
std::string selected_id(const PaletteState& state) {
  return state.selected < state.items.size() ? state.items[state.selected].id : std::string();
}

// What the person did in the palette, run on the root as the palette's own listeners ran it.
struct OnPaletteEvent : RootEventVisit {
  void operator()(const PaletteQueryTyped& e) const {
    // A field its palette has closed on, not yet let go, filters nothing.
    if (!overlay_open(root, Overlay::Palette)) return;
    // The entries are built anew from the model for each edit, so the filter works on what can be
    // run now.
    palette_set_query(root.model.palette, palette_items(palette_commands(root.model)), e.query);
    refresh_state(root);
    cx.notify();
  }
  void operator()(const PaletteStepped& e) const {
    move_palette_selection(root.model.palette, e.step);
    cx.notify();
  }
  void operator()(const PaletteConfirmed&) const { confirm_palette_selection(root, window, cx); }
  void operator()(const PaletteDismissed&) const { dismiss_palette(root, window, cx); }
  void operator()(const PaletteRowClicked& e) const {
    run_chosen_palette_entry(root, e.id, window, cx);
  }
  void operator()(const PaletteRowEntered& e) const {
    // Entering the row that is already selected asks for no redraw.
    if (root.model.palette.selected == e.n) return;
    root.model.palette.selected = e.n;
    cx.notify();
  }
  void operator()(const PalettePasteFailed& e) const { show_notice(root, e.why, cx); }
  // It lies over everything: where the keys went beneath it (F2's rename field, a pane), it
  // closes, and leaves them there.
  void operator()(const PaletteLeft&) const {
    if (!overlay_open(root, Overlay::Palette)) return;
    run_root_command(root, command::ClosePalette{}, window, cx);
    // This has to follow the close command, because closing asks for the focus to be restored.
    // Dropping both the request and the saved handle leaves the keyboard where it has gone.
    OverlaySlot& slot = root.view.overlays.slot(Overlay::Palette);
    slot.request.reset();
    slot.saved.reset();
  }
};

}  // namespace

// Starts afresh each time, with no query and the first row selected. The view is made here if it
// doesn't exist yet, so its field can be shown straight away.
void open_command_palette(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  PaletteState& state = root.model.palette;
  root.model.overlays[Overlay::Palette] = true;
  state.query.clear();
  state.selected = 0;
  state.items = filter_palette_entries(palette_items(palette_commands(root.model)), "");
  palette_overlay(root, window, cx).update(cx.app(), [](PaletteOverlay& o, auto& c) {
    o.show_field(c);
  });
  // Only recorded here; the focus moves when `apply_palette_requests` runs.
  root.view.overlays.slot(Overlay::Palette).request = OverlayFocusMove::Take;
  cx.notify();
}

void close_command_palette(Root& root, ui::Context<Root>& cx) {
  bool& open = root.model.overlays[Overlay::Palette];
  // Closing twice must do nothing: a second pass would ask for a restore again, undoing a caller
  // that had cleared the request to keep the focus elsewhere.
  if (!open) return;
  open = false;
  PaletteState& state = root.model.palette;
  state.query.clear();
  state.items.clear();
  state.selected = 0;
  // There is no entity until the palette view has first been made.
  if (const auto& palette = root.view.overlays.palette.entity)
    palette->update(cx.app(), [](PaletteOverlay& o, auto& c) { o.hide_field(c); });
  root.view.overlays.slot(Overlay::Palette).request = OverlayFocusMove::Restore;
  cx.notify();
}

// The command is looked up before the palette closes, so an unknown id returns an error and leaves
// the palette open. Closing comes before running, so that the command's own focus changes can be
// told apart and kept.
json::Value run_palette_entry(Root& root, const std::string& id, ui::Window& window,
                              ui::Context<Root>& cx) {
  std::optional<RootCommand> command = palette_command_for(root.model, id);
  if (!command) return error_result(std::string(kNoSuchItem) + id);
  close_command_palette(root, cx);
  json::Value result = ok_result();
  OverlaySlot& focus = root.view.overlays.slot(Overlay::Palette);
  if (waits_for_next_frame(*command)) {
    // The caller gets an ok result before this command has run; its own result is dropped when it
    // runs later.
    root.view.palette->pending = std::move(*command);
  } else {
    // The confirmation holds the keyboard once asked, so Enter answers it.
    if (holds_alternative<command::AskDeleteSession>(*command)) focus.request.reset();
    // Compared after the command: if the focus hasn't moved, the restore request from closing
    // stands.
    const std::optional<ui::FocusHandle> before = window.focused();
    result = dispatch_command(root, std::move(*command), window, cx);
    // What the command focused keeps the keyboard (the history's search field, say).
    if (window.focused() != before) {
      focus.request.reset();
      focus.saved.reset();
    }
  }
  cx.notify();
  return result;
}

// An id that no longer names a command is ignored here without an error, and the palette stays
// open. `run_palette_entry` looks the id up again when the command runs.
void run_chosen_palette_entry(Root& root, const std::string& id, ui::Window& window,
                              ui::Context<Root>& cx) {
  if (!palette_command_for(root.model, id)) return;
  run_root_command(root, command::RunPaletteEntry{id}, window, cx);
}

void toggle_command_palette(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  if (overlay_open(root, Overlay::Palette))
    run_root_command(root, command::ClosePalette{}, window, cx);
  else
    run_root_command(root, command::OpenPalette{}, window, cx);
}

void confirm_palette_selection(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  run_chosen_palette_entry(root, selected_id(root.model.palette), window, cx);
}

void dismiss_palette(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  run_root_command(root, command::ClosePalette{}, window, cx);
}

// Keeps the typed query and matches it against entries rebuilt from the model, for when the model
// changes under an open palette.
void refilter_open_palette(Root& root) {
  if (!overlay_open(root, Overlay::Palette)) return;
  PaletteState& state = root.model.palette;
  // Copied first, so that the text passed on is not part of the state being changed by the same
  // call.
  std::string query = state.query;
  palette_set_query(state, palette_items(palette_commands(root.model)), std::move(query));
}

// The order matters: the palette gives the keyboard back first, then the pending command may take
// it for its field. The other way round, the restore would pull it away again.
void apply_palette_requests(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  move_overlay_focus(root, Overlay::Palette, window);
  // Emptied before the command is dispatched, so it runs once even if dispatching leads back here.
  if (auto pending = std::exchange(root.view.palette->pending, std::nullopt))
    (void)dispatch_command(root, std::move(*pending), window, cx);
}

const ui::Entity<PaletteOverlay>& palette_overlay(Root& root, ui::Window& window,
                                                  ui::Context<Root>& cx) {
  return own_overlay_view(
      root.view.overlays, Overlay::Palette, root.view.overlays.palette,
      [&] { return PaletteOverlay{root.view.a11y}; },
      [](Root& r, const PaletteEvent& e, ui::Window& w, ui::Context<Root>& c) {
        std::visit(OnPaletteEvent{r, w, c}, e);
      },
      window, cx);
}

// Null until the view has been made and whenever it has no field. The pointer leads into the view,
// so don't keep it past the field's hiding.
const PaletteField* palette_field(const Root& root, const ui::App& app) {
  const auto& palette = root.view.overlays.palette.entity;
  if (!palette) return nullptr;
  const std::optional<PaletteField>& field = palette->read(app).field;
  return field ? &*field : nullptr;
}

// The view must already exist, so `palette_overlay` has to be called first, as `render_overlays`
// does. A closed palette is handed an empty state, which clears its old rows. True, meaning draw
// it, needs both the open flag and a field.
bool hand_palette_view(Root& root, ui::Context<Root>& cx) {
  const PaletteState& state = root.model.palette;
  const bool open = overlay_open(root, Overlay::Palette);
  return root.view.overlays.palette.entity->update(
      cx.app(), [&](PaletteOverlay& o, ui::Context<PaletteOverlay>&) {
        o.shown = open ? state : PaletteState{};
        return open && o.field.has_value();
      });
}

json::Value run_command(CommandFrame& f, command::OpenPalette&) {
  close_composer_popups(f);
  open_command_palette(f.root, f.window, f.cx);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::ClosePalette&) {
  close_command_palette(f.root, f.cx);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::RunPaletteEntry& c) {
  return run_palette_entry(f.root, c.entry_id, f.window, f.cx);
}

// Only the check's result is returned; the result of opening the overlay is dropped.
json::Value run_command(CommandFrame& f, command::OpenUpdatesAndCheck&) {
  (void)dispatch_command(f.root, command::OpenUpdates{}, f.window, f.cx);
  return dispatch_command(f.root, command::CheckForUpdates{std::nullopt}, f.window, f.cx);
}

// Brings up the "diff" pane on the right. If it is already there, nothing is dispatched and the
// result is ok; if showing it fails, that error becomes the result.
json::Value run_command(CommandFrame& f, command::CommitAllChanges&) {
  json::Value result = ok_result();
  // A pane that cannot be shown says so rather than leaving the entry doing nothing.
  if (f.root.model.panes.right != "diff") {
    json::Value shown = dispatch_command(f.root, command::ShowSidePane{"diff"}, f.window, f.cx);
    if (result_error(shown)) result = std::move(shown);
  }
  f.cx.notify();
  return result;
}

}  // namespace app
