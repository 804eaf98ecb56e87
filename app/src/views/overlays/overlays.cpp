#include "app/src/views/overlays/overlays.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/settings/theme.h"
#include "app/src/views/memory/memory_panel.h"
#include "app/src/views/overlays/history_overlay.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/overlays/overlay_focus.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/overlays/shortcuts_overlay.h"
#include "app/src/views/palette/palette_view.h"
#include "app/src/views/plugins/plugin_overlays.h"
#include "app/src/views/remote/remote_dialog.h"
#include "app/src/views/schedules/schedules_overlay.h"
#include "app/src/views/settings/settings_panel.h"
#include "app/src/views/update/update_overlay.h"
#include "ui/src/ui.h"

namespace app {

namespace {

using enum Overlay;

// An overlay whose frame opens and closes here while what it holds is built later: its body is
// one line saying so.
struct FrameRow {
  Overlay overlay;
  const char* context;
  OverlayLook look;
  const char* line;
  RootCommand close;
  ui::Div (*on_close)(ui::Div, ui::Context<Root>&);
};

// The close command runs as every view runs one; updates closes directly, then refreshes.
void run_close(Root& root, Overlay o, const RootCommand& close, ui::Window& window,
               ui::Context<Root>& cx) {
  if (o == Updates) {
    if (close_overlay(root, o)) cx.notify();
    refresh_state(root);
    return;
  }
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
      {Shortcuts,
       "Shortcuts",
       {.name = "shortcuts",
        .title = "Keyboard shortcuts",
        .description = "Everything you can do without the mouse.",
        .width = 520,
        .top = 80,
        .header_bottom = 6},
       "The list of keyboard shortcuts is not available in this version yet.",
       command::CloseShortcuts{},
       close_on<sidebar::CloseShortcuts, Shortcuts, command::CloseShortcuts>},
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
       "The memory panel is not available in this version yet.",
       command::CloseMemory{},
       close_on<sidebar::CloseMemory, Memory, command::CloseMemory>},
      {Updates,
       "Updates",
       {.name = "updates", .title = "Updates", .width = 480, .top = 80, .header_bottom = 10},
       "",
       command::CloseUpdates{},
       close_on<sidebar::CloseUpdates, Updates, command::CloseUpdates>},
      {Remote,
       "Remote",
       {.name = "remote",
        .title = "Remote control",
        .description = "Devices that can continue sessions from here",
        .width = 520,
        .top = 80,
        .header_bottom = 10},
       "Remote control is not available in this version yet.",
       command::CloseRemote{},
       close_on<sidebar::CloseRemote, Remote, command::CloseRemote>},
      {Schedules,
       "Schedules",
       {.name = "schedules",
        .title = "Scheduled tasks",
        .description = "Prompts that run by themselves, once or on a repeat.",
        .width = 560,
        .top = 72,
        .header_bottom = 10},
       "The scheduled tasks are not available in this version yet.",
       command::CloseSchedules{},
       close_on<sidebar::CloseSchedules, Schedules, command::CloseSchedules>},
  };
  return rows;
}

ui::AnyElement render_frame_row(Root& root, const FrameRow& row, ui::Window& window,
                                ui::Context<Root>& cx, const ViewColors& c,
                                std::string_view code_font) {
  const OverlayClose close = [o = row.overlay, command = row.close](Root& r, ui::Window& w,
                                                                    ui::Context<Root>& cx) {
    run_close(r, o, command, w, cx);
  };
  ui::Div body = ui::div()
                     .id(row.look.name + "-items")
                     .flex()
                     .flex_col()
                     .px(ui::px(20))
                     .pb(ui::px(18))
                     .text_size(c.text_size(12.5f))
                     .text_color(c.muted_text)
                     .child(ui::text(row.line));
  ui::Div panel =
      overlay_panel(root, row.look, close, c, cx)
          .key_context(row.context)
          .track_focus(root.view.overlays.slot(row.overlay).focus)
          .when(row.overlay == Shortcuts,
                [&](ui::Div d) { return std::move(d).child(shortcuts_items(c, code_font)); })
          .when(row.overlay == Memory,
                [&](ui::Div d) {
                  return std::move(d).child(render_memory_body(root, window, cx, c));
                })
          .when(row.overlay == Schedules,
                [&](ui::Div d) { return std::move(d).child(schedules_items(root, c, cx)); })
          .when(row.overlay == Remote,
                [&](ui::Div d) { return std::move(d).child(remote_items(root, c, cx)); })
          .when(row.overlay == Updates,
                [&](ui::Div d) { return std::move(d).child(updates_items(root, c, cx)); })
          .when(row.overlay != Shortcuts && row.overlay != Memory && row.overlay != Schedules &&
                    row.overlay != Remote && row.overlay != Updates,
                [&](ui::Div d) { return std::move(d).child(std::move(body)); });
  return overlay_backdrop(row.look, row.on_close(std::move(panel), cx), close, c, cx);
}

}  // namespace

std::vector<ui::AnyElement> render_overlays(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                            const ViewColors& colors) {
  apply_overlay_focus(root, window);
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  // In the stacking order: a later overlay paints over an earlier one.
  std::vector<ui::AnyElement> out;
  auto frame = [&](const FrameRow& row) {
    if (overlay_open(root, row.overlay))
      out.push_back(render_frame_row(root, row, window, cx, colors, theme.mono_font));
  };
  // Settings lies under the command palette.
  if (auto settings = render_settings(root, window, cx, colors))
    out.push_back(std::move(*settings));
  if (auto palette = render_palette(root, window, cx, colors)) out.push_back(std::move(*palette));
  if (auto history = render_history_overlay(root, window, cx, colors))
    out.push_back(std::move(*history));
  auto add = [&](std::optional<ui::AnyElement> e) {
    if (e) out.push_back(std::move(*e));
  };
  for (const FrameRow& row : frame_rows()) {
    frame(row);
    if (row.overlay == Shortcuts) {
      add(render_plugins_panel(root, window, cx, colors));
      add(render_mcp_overlay(root, window, cx, colors));
    }
    if (row.overlay == Remote) add(render_providers_overlay(root, window, cx, colors));
  }
  return out;
}

}  // namespace app
