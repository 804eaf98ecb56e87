#include "app/src/views/overlays/overlays.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/memory/memory_panel.h"
#include "app/src/views/overlays/history_commands.h"
#include "app/src/views/overlays/history_overlay.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/overlays/overlay_focus.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/overlays/shortcuts_overlay.h"
#include "app/src/views/palette/palette_view.h"
#include "app/src/views/plugins/mcp_commands.h"
#include "app/src/views/plugins/plugin_commands.h"
#include "app/src/views/plugins/provider_commands.h"
#include "app/src/views/remote/remote_commands.h"
#include "app/src/views/schedules/schedules_overlay.h"
#include "app/src/views/settings/settings_panel.h"
#include "app/src/views/update/update_commands.h"
#include "ui/src/ui.h"

namespace app {

namespace {

using enum Overlay;

// What is drawn inside an overlay's shared frame.
struct BodyArgs {
  Root& root;
  ui::Window& window;
  ui::Context<Root>& cx;
  const ViewColors& colors;
};

// An overlay drawn in the shared frame: its key context, look, closing command, the listener of
// its close action, and its body.
struct FrameRow {
  Overlay overlay;
  const char* context;
  OverlayLook look;
  RootCommand close;
  ui::Div (*on_close)(ui::Div, ui::Context<Root>&);
  ui::AnyElement (*body)(const BodyArgs&);
};

// The close command runs as every view runs one.
void run_close(Root& root, Overlay, const RootCommand& close, ui::Window& window,
               ui::Context<Root>& cx) {
  run_root_command(root, close, window, cx);
}

template <class Action, Overlay O, class Command>
ui::Div close_on(ui::Div panel, ui::Context<Root>& cx) {
  return std::move(panel).on_action<Action>(
      cx.listener([](Root& r, const Action&, ui::Window& w, ui::Context<Root>& c) {
        run_close(r, O, Command{}, w, c);
      }));
}

const std::vector<FrameRow>& frame_rows() {
  static const std::vector<FrameRow> rows = {
      {Memory,
       "Memory",
       {.name = "memory",
        .title = "Memory",
        .description =
            "What quelvarine remembers across sessions, brought in when it bears on a request.",
        .width = 900,
        .top = 60,
        .header_bottom = 14,
        .backdrop_alpha = 0.35f,
        .height = 600,
        .radius = 14},
       command::CloseMemory{},
       close_on<sidebar::CloseMemory, Memory, command::CloseMemory>,
       [](const BodyArgs& a) { return render_memory_body(a.root, a.window, a.cx, a.colors); }},
      {Schedules,
       "Schedules",
       {.name = "schedules",
        .title = "Scheduled tasks",
        .description = "Prompts that run by themselves, once or on a repeat.",
        .width = 560,
        .top = 72,
        .header_bottom = 10},
       command::CloseSchedules{},
       close_on<sidebar::CloseSchedules, Schedules, command::CloseSchedules>,
       [](const BodyArgs& a) { return schedules_items(a.root, a.colors, a.cx); }},
  };
  return rows;
}

ui::AnyElement render_frame_row(Root& root, const FrameRow& row, ui::Window& window,
                                ui::Context<Root>& cx, const ViewColors& c) {
  const OverlayClose close = [o = row.overlay, command = row.close](Root& r, ui::Window& w,
                                                                    ui::Context<Root>& cx) {
    run_close(r, o, command, w, cx);
  };
  ui::Div panel = overlay_panel(root, row.look, close, c, cx)
                      .key_context(row.context)
                      .track_focus(root.view.overlays.slot(row.overlay).focus)
                      .child(row.body({root, window, cx, c}));
  return overlay_backdrop(row.look, row.on_close(std::move(panel), cx), close, c, cx);
}

// The shortcuts overlay's asking to be closed runs the command that closes it.
void on_shortcuts_event(Root& root, const ShortcutsDismissed&, ui::Window& window,
                        ui::Context<Root>& cx) {
  run_close(root, Shortcuts, command::CloseShortcuts{}, window, cx);
  cx.notify();
}

// An overlay that is a view of its own, made on the first frame: its slot holds the handle it
// made, so that the focus moves of its opening and closing reach it, and what the person does
// there runs the root's handler.
template <class X>
const ui::Entity<X>& own_overlay(Root& root, Overlay o, std::optional<ui::Entity<X>>& entity,
                                 std::optional<ui::Subscription>& events, ui::Window& window,
                                 ui::Context<Root>& cx,
                                 void (*on_event)(Root&, const typename X::Event&, ui::Window&,
                                                  ui::Context<Root>&)) {
  if (!entity) {
    entity = cx.new_entity<X>([&](ui::Context<X>&) { return X{root.view.a11y}; });
    root.view.overlays.slot(o).focus = entity->read(cx.app()).focus;
    events =
        cx.subscribe_in(*entity, window,
                        [on_event](Root& r, const ui::Entity<X>&, const typename X::Event& e,
                                   ui::Window& w, ui::Context<Root>& c) { on_event(r, e, w, c); });
  }
  return *entity;
}

}  // namespace

std::vector<ui::AnyElement> render_overlays(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                            const ViewColors& colors) {
  OverlaysState& overlays = root.view.overlays;
  const ui::Entity<ShortcutsOverlay>& shortcuts =
      own_overlay(root, Shortcuts, overlays.shortcuts, overlays.shortcuts_dismissed, window, cx,
                  on_shortcuts_event);
  const ui::Entity<HistoryOverlay>& history = history_overlay(root, window, cx);
  const bool history_shown = hand_history_view(root, cx);
  const ui::Entity<UpdatesOverlay>& updates = own_overlay(
      root, Updates, overlays.updates, overlays.updates_events, window, cx, on_updates_event);
  const ui::Entity<RemoteOverlay>& remote = own_overlay(
      root, Remote, overlays.remote, overlays.remote_events, window, cx, on_remote_event);
  const ui::Entity<PluginsPanel>& plugins = own_overlay(
      root, Plugins, overlays.plugins, overlays.plugins_events, window, cx, on_plugins_event);
  const ui::Entity<McpOverlay>& mcp =
      own_overlay(root, Mcp, overlays.mcp, overlays.mcp_events, window, cx, on_mcp_event);
  const ui::Entity<ProvidersOverlay>& providers =
      own_overlay(root, Providers, overlays.providers, overlays.providers_events, window, cx,
                  on_providers_event);
  apply_overlay_focus(root, window);
  // In the stacking order: a later overlay paints over an earlier one.
  std::vector<ui::AnyElement> out;
  auto frame = [&](const FrameRow& row) {
    if (overlay_open(root, row.overlay))
      out.push_back(render_frame_row(root, row, window, cx, colors));
  };
  // Settings lies under the command palette.
  if (auto settings = render_settings(root, window, cx, colors))
    out.push_back(std::move(*settings));
  if (auto palette = render_palette(root, window, cx, colors)) out.push_back(std::move(*palette));
  if (history_shown) out.push_back(ui::AnyElement(history));
  if (overlay_open(root, Shortcuts)) out.push_back(ui::AnyElement(shortcuts));
  // A view of its own drawn while the root has something for it to show, handed that first.
  auto shown = [&]<class X, class Shown>(const ui::Entity<X>& entity, std::optional<Shown> s) {
    if (!s) return;
    entity.update(cx.app(), [&](X& x, auto&) { x.shown = std::move(*s); });
    out.push_back(ui::AnyElement(entity));
  };
  shown(plugins, plugins_shown(root));
  shown(mcp, mcp_shown(root));
  // An open overlay that is a view of its own is handed what it shows before it draws.
  auto own = [&]<class X>(Overlay o, const ui::Entity<X>& entity, auto hand_over) {
    if (!overlay_open(root, o)) return;
    entity.update(cx.app(), [&](X& x, auto&) { hand_over(x); });
    out.push_back(ui::AnyElement(entity));
  };
  for (const FrameRow& row : frame_rows()) {
    frame(row);
    if (row.overlay != Memory) continue;
    // Updates, remote control and the providers lie over the memory panel, under the scheduled
    // tasks.
    own(Updates, updates, [&](UpdatesOverlay& u) { u.shown = updates_shown(root); });
    own(Remote, remote, [&](RemoteOverlay& r) { r.shown = root.model.remote; });
    shown(providers, providers_shown(root));
  }
  return out;
}

}  // namespace app
