#include "app/src/views/overlays/overlays.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/memory/memory_commands.h"
#include "app/src/views/overlays/history_commands.h"
#include "app/src/views/overlays/history_overlay.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/overlays/overlay_focus.h"
#include "app/src/views/overlays/shortcuts_overlay.h"
#include "app/src/views/palette/palette_commands.h"
#include "app/src/views/palette/palette_view.h"
#include "app/src/views/plugins/mcp_commands.h"
#include "app/src/views/plugins/plugin_commands.h"
#include "app/src/views/plugins/provider_commands.h"
#include "app/src/views/remote/remote_commands.h"
#include "app/src/views/schedules/schedule_commands.h"
#include "app/src/views/settings/settings_commands.h"
#include "app/src/views/update/update_commands.h"
#include "ui/src/ui.h"

namespace app {

namespace {

using enum Overlay;

// The close command runs as every view runs one.
void run_close(Root& root, Overlay, const RootCommand& close, ui::Window& window,
               ui::Context<Root>& cx) {
  run_root_command(root, close, window, cx);
}

// The shortcuts overlay's asking to be closed runs the command that closes it.
void on_shortcuts_event(Root& root, const ShortcutsDismissed&, ui::Window& window,
                        ui::Context<Root>& cx) {
  run_close(root, Shortcuts, command::CloseShortcuts{}, window, cx);
  cx.notify();
}

// An overlay that is a view of its own, made on the first frame with the window's registry;
// what the person does there runs the root's handler.
template <class X>
const ui::Entity<X>& own_overlay(Root& root, Overlay o, ViewSlot<X>& slot, ui::Window& window,
                                 ui::Context<Root>& cx,
                                 void (*on_event)(Root&, const typename X::Event&, ui::Window&,
                                                  ui::Context<Root>&)) {
  return own_overlay_view(
      root.view.overlays, o, slot, [&] { return X{root.view.a11y}; }, on_event, window, cx);
}

}  // namespace

std::vector<ui::AnyElement> render_overlays(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  OverlaysState& overlays = root.view.overlays;
  const ui::Entity<ShortcutsOverlay>& shortcuts =
      own_overlay(root, Shortcuts, overlays.shortcuts, window, cx, on_shortcuts_event);
  const ui::Entity<HistoryOverlay>& history = history_overlay(root, window, cx);
  const bool history_shown = hand_history_view(root, cx);
  const ui::Entity<UpdatesOverlay>& updates =
      own_overlay(root, Updates, overlays.updates, window, cx, on_updates_event);
  const ui::Entity<RemoteOverlay>& remote =
      own_overlay(root, Remote, overlays.remote, window, cx, on_remote_event);
  const ui::Entity<SettingsOverlay>& settings =
      own_overlay(root, Settings, overlays.settings, window, cx, on_settings_event);
  const ui::Entity<SchedulesOverlay>& schedules = schedules_overlay(root, window, cx);
  const ui::Entity<MemoryOverlay>& memory =
      own_overlay(root, Memory, overlays.memory, window, cx, on_memory_event);
  const ui::Entity<PaletteOverlay>& palette = palette_overlay(root, window, cx);
  const ui::Entity<PluginsPanel>& plugins = plugins_panel(root, window, cx);
  const ui::Entity<McpOverlay>& mcp =
      own_overlay(root, Mcp, overlays.mcp, window, cx, on_mcp_event);
  const ui::Entity<ProvidersOverlay>& providers = providers_overlay(root, window, cx);
  apply_overlay_focus(root, window);
  // In the stacking order: a later overlay paints over an earlier one.
  std::vector<ui::AnyElement> out;
  // An open overlay that is a view of its own is handed what it shows before it draws.
  auto own = [&]<class X>(Overlay o, const ui::Entity<X>& entity, auto hand_over) {
    if (!overlay_open(root, o)) return;
    entity.update(cx.app(), [&](X& x, auto&) { hand_over(x); });
    out.push_back(ui::AnyElement(entity));
  };
  own(Settings, settings, [&](SettingsOverlay& s) { s.shown = settings_shown(root); });
  if (history_shown) out.push_back(ui::AnyElement(history));
  if (overlay_open(root, Shortcuts)) out.push_back(ui::AnyElement(shortcuts));
  // A view of its own drawn while the root has something for it to show, handed that first.
  auto shown = [&]<class X, class Shown>(const ui::Entity<X>& entity, std::optional<Shown> s) {
    if (!s) return;
    entity.update(cx.app(), [&](X& x, auto&) { x.shown = std::move(*s); });
    out.push_back(ui::AnyElement(entity));
  };
  if (hand_plugins_view(root, plugins, cx)) out.push_back(ui::AnyElement(plugins));
  shown(mcp, mcp_shown(root));
  if (hand_memory_view(root, memory, window, cx)) out.push_back(ui::AnyElement(memory));
  // Updates, remote control and the providers lie over the memory panel, under the scheduled
  // tasks.
  own(Updates, updates, [&](UpdatesOverlay& u) { u.shown = updates_shown(root); });
  own(Remote, remote, [&](RemoteOverlay& r) { r.shown = root.model.remote; });
  if (hand_providers_view(root, providers, cx)) out.push_back(ui::AnyElement(providers));
  if (hand_schedules_view(root, schedules, cx)) out.push_back(ui::AnyElement(schedules));
  // The palette opened from any of them lies over it, as it takes the keys.
  if (hand_palette_view(root, cx)) out.push_back(ui::AnyElement(palette));
  return out;
}

}  // namespace app
