/*
 * Opens and closes overlays by changing their flags in the model, running the close effect each
 * one needs. An opening clears the composer's popups, the palette and the overlays named by
 * closed_by before it sets its own flag. The keyboard is not moved here: a Take or Restore request
 * is left in the overlay's slot for the next frame to carry out.
 */
#include "app/src/views/overlays/overlay_commands.h"

#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/model/composer_text.h"
#include "app/src/views/composer/choice_commands.h"
#include "app/src/views/composer/composer_field.h"
#include "app/src/views/memory/memory_commands.h"
#include "app/src/views/overlays/history_commands.h"
#include "app/src/views/plugins/plugin_commands.h"
#include "app/src/views/plugins/provider_commands.h"
#include "ui/src/ui.h"

#include <cstdint>

namespace app {

namespace {

using Mask = std::uint16_t;
// Each overlay's enum value is its bit position: History is 1, so its bit is 2. Mask has 16 bits,
// which limits the values to 0 through 15.
constexpr Mask bit(Overlay o) { return static_cast<Mask>(1u << static_cast<unsigned>(o)); }
// Needs at least one overlay, since a fold over | has no value for an empty pack; openers that
// close nothing return 0 instead.
template <class... O>
constexpr Mask bits(O... o) {
  return (bit(o) | ...);
}

using enum Overlay;

// What each opener closes before it opens, beside the palette, which lies over every overlay and
// so closes for each. History and memory open over whatever else is open.
constexpr Mask closed_by(Overlay o) {
  // The sets are not symmetric: Remote closes Updates, but Updates leaves Remote open. A new
  // overlay therefore needs its own case and a place in the sets of others.
  switch (o) {
    case Settings: return bits(History, Shortcuts, Plugins, Schedules, Mcp);
    case Palette: return 0;
    case History: return 0;
    case Shortcuts: return bits(History, Plugins, Schedules, Mcp);
    case Plugins: return bits(History, Shortcuts, Schedules, Mcp);
    case Mcp: return bits(History, Shortcuts, Plugins, Schedules, Updates, Remote);
    case Memory: return 0;
    case Updates: return bits(History, Shortcuts, Plugins);
    case Remote: return bits(History, Shortcuts, Plugins, Schedules, Updates, Mcp);
    case Providers: return bits(History, Shortcuts, Plugins, Schedules, Updates, Remote);
    case Schedules: return bits(History, Shortcuts, Plugins, Mcp);
  }
  return 0;
}

}  // namespace

void close_composer_popups(CommandFrame& f) {
  Root& root = f.root;
  PickersState& p = root.view.pickers;
  // Read before the closings below, which clear these very flags.
  const bool any = !root.model.composer.suggestions.empty() || p.agent_picker || p.model_picker ||
                   p.mode_menu_open || root.rail->usage_open || root.view.chapter_list_open;
  clear_suggestions(root.model);
  close_agent_picker(root);
  close_model_picker(root);
  p.mode_menu_open = false;
  root.rail->usage_open = false;
  root.view.chapter_list_open = false;
  // A picker gives the keyboard back to the composer at the next frame, which would take it from
  // the overlay opening now: the composer has it at once instead, so the overlay takes it from
  // there and gives it back there when it closes.
  if (p.focus_request == PickerFocus::Composer) {
    p.focus_request.reset();
    focus_composer_field(root, f.window);
  }
  if (any) f.cx.notify();
}

namespace {

json::Value open_command(CommandFrame& f, Overlay o) {
  open_overlay(f, o);
  return ok_result();
}

json::Value close_command(CommandFrame& f, Overlay o) {
  if (close_overlay(f.root, o)) f.cx.notify();
  return ok_result();
}

}  // namespace

bool overlay_open(const Root& root, Overlay o) { return root.model.overlays[o]; }

bool close_overlay(Root& root, Overlay o) {
  // A second close stops here, so it neither repeats the close effect nor files another Restore.
  if (!overlay_open(root, o)) return false;
  // History is closed wholly by its own function; the flag and focus request below are not touched
  // for it.
  if (o == History) {
    close_history_overlay(root);
    return true;
  }
  root.model.overlays[o] = false;
  switch (o) {
    case Plugins: close_plugins_state(root); break;
    case Providers: close_providers_state(root); break;
    case Memory: hide_memory_panel(root); break;
    default: break;
  }
  // A slot holds one request, so this replaces a Take that has not been carried out yet.
  root.view.overlays.slot(o).request = OverlayFocusMove::Restore;
  return true;
}

void close_palette_first(CommandFrame& f) {
  if (!overlay_open(f.root, Palette)) return;
  RootCommand close = command::ClosePalette{};
  (void)dispatch_in_frame(f, close);
}

void open_overlay(CommandFrame& f, Overlay o) {
  Root& root = f.root;
  if (o != Memory) close_composer_popups(f);
  close_palette_first(f);
  // For Updates the mask is 2 + 4 + 8 = 14, so only History, Shortcuts and Plugins reach
  // close_overlay.
  for (std::size_t i = 0; i < kOverlayCount; ++i)
    if (closed_by(o) & bit(static_cast<Overlay>(i)) && close_overlay(root, static_cast<Overlay>(i)))
      f.cx.notify();
  bool& open = root.model.overlays[o];
  if (o == Mcp) root.model.mcp_panel.error.reset();
  // Must be read before `open`, a reference to the model's flag, is set below.
  const bool was_open = open;
  // These three, already open, leave the keyboard where it is.
  const bool once = o == Settings || o == Updates || o == Remote;
  // Shortcuts opened twice takes the keyboard again; Settings opened twice does not.
  if (!open || !once) root.view.overlays.slot(o).request = OverlayFocusMove::Take;
  open = true;
  if (o == Memory && !was_open) open_memory_panel(root);
  f.cx.notify();
}

void close_overlays_over_the_view(CommandFrame& f) {
  Root& root = f.root;
  close_palette_first(f);
  for (std::size_t i = 0; i < kOverlayCount; ++i) {
    const auto o = static_cast<Overlay>(i);
    // The palette is left out because it closes through its own command above, not by its flag
    // alone.
    if (o != Palette && close_overlay(root, o)) f.cx.notify();
  }
}

#define QV_OVERLAY_COMMANDS(overlay, open, close)                                               \
  json::Value run_command(CommandFrame& f, command::open&) { return open_command(f, overlay); } \
  json::Value run_command(CommandFrame& f, command::close&) { return close_command(f, overlay); }
// The header's rows drive both the declarations and these definitions, so a new row there yields
// both.
QV_OVERLAY_COMMAND_ROWS(QV_OVERLAY_COMMANDS)
#undef QV_OVERLAY_COMMANDS

}  // namespace app
