// The rail's Environment section: this computer, the folder with its git state, the folder's
// instruction file, the memory and remote control, each leading to where it is changed.
#include "app/src/core/catalogue_messages.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/output_text.h"
#include "app/src/model/rail_context.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/rail/rail.h"
#include "app/src/views/rail/rail_elements.h"
#include "app/src/widgets/a11y/focus_groups.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <cstdlib>

namespace app {

using focus_group::kRail;

namespace {

// Makes a press handler for a command already known when the row is built. The lambda owns the
// command and is not mutable, so it stays unchanged and the row can be pressed again.
auto run(RootCommand command) {
  return
      [command = std::move(command)](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
        run_root_command(r, command, w, cx);
      };
}

// Has the height and gap of rail_row() but no id, pointer or hover colour, for lines that only
// inform and can't be pressed.
ui::Div plain_row(const ViewColors&) {
  return ui::div().flex().items_center().gap(ui::px(10)).h(ui::px(32));
}

// Doesn't place itself at the right: it relies on a sibling that takes the spare width, or on a
// wrapper with an automatic left margin.
ui::AnyElement trailing(std::string text, const ViewColors& c) {
  return ui::div()
      .text_size(c.text_size(12.5f))
      .text_color(c.faint_text)
      .child(ui::text(std::move(text)));
}

// Only a picture of a switch. The knob sits at the left by default and moves to the right end when
// on; the press belongs to the row around it.
ui::AnyElement remote_switch(bool on, const ViewColors& c) {
  return ui::div()
      .flex()
      .items_center()
      .when(on, [](ui::Div d) { return std::move(d).justify_end(); })
      .w(ui::px(30))
      .h(ui::px(18))
      .px(ui::px(2))
      .rounded_full()
      .bg(on ? c.accent : c.border)
      .child(ui::div().size(ui::px(14)).rounded_full().bg(ui::white()));
}

}  // namespace

// The computer, folder, memory and remote rows are always there; the git and instructions rows
// appear only when there is something to show.
ui::AnyElement render_rail_sections(Root& root, ui::Context<Root>& cx, const ViewColors& c) {
  const AppModel& m = root.model;
  const std::string folder = rail_folder(m);
  // getenv() returns null when the variable is unset, so the null is replaced by an empty string
  // before parent_line() gets it.
  const char* home_env = std::getenv("HOME");
  const std::string name = path_display_name(folder);
  // The loaded info counts only if it describes the folder now shown. After a change of folder the
  // old info may still be held, and its instruction file would belong to the wrong place. The
  // pointer refers into the root and is used only within this call.
  const RailInfo* info =
      root.rail->info && same_folder(root.rail->info->folder, folder) ? &*root.rail->info : nullptr;
  // Stays null when no session is active or the active id isn't in the list; the worktree check
  // below allows for that.
  const SessionEntry* session = nullptr;
  for (const SessionEntry& s : m.sessions)
    if (m.active_session_id && s.id == *m.active_session_id) session = &s;

  // Both lines of the folder row may be cut short, so the tooltip gives the folder in full. The
  // zero minimum width on their column lets it become narrower than its text, which truncation
  // depends on.
  ui::Div section =
      ui::div()
          .flex()
          .flex_col()
          .child(rail_section_header("Environment", c))
          .child(plain_row(c)
                     .child(icon(Icon::Laptop, 16, c.muted_text))
                     .child(ui::div().flex_1().child(ui::text("This computer"))))
          .child(with_tooltip(
              accessible_control(
                  rail_row("rail-folder", c)
                      .child(icon(Icon::Folder, 16, c.muted_text))
                      .child(ui::div()
                                 .flex()
                                 .flex_col()
                                 .flex_1()
                                 .min_w_0()
                                 .child(ui::div().truncate().child(ui::text(name)))
                                 .child(ui::div()
                                            .truncate()
                                            .text_size(c.text_size(12.5f))
                                            .text_color(c.faint_text)
                                            .child(ui::text(
                                                parent_line(folder, home_env ? home_env : ""))))),
                  root, cx, c,
                  {"rail-folder", fmt::format("Folder {}; choose another", name), kRail},
                  run(command::OpenProject{})),
              folder, c));
  // Without git state the row is left out altogether. An empty branch name is shown as "detached".
  if (m.git) {
    // The mark needs a session whose worktree is both set and non-empty; an empty string counts as
    // none.
    const bool worktree = session && session->worktree && !session->worktree->empty();
    std::move(section).child(
        plain_row(c)
            .child(icon(Icon::GitBranch, 16, c.muted_text))
            .child(ui::div().min_w_0().truncate().child(
                ui::text(m.git->branch.empty() ? "detached" : m.git->branch)))
            .when(worktree,
                  [&](ui::Div d) {
                    return std::move(d).child(
                        ui::div().text_color(c.faint_text).child(ui::text("Worktree")));
                  })
            .when(m.git->dirty, [&](ui::Div d) {
              // Nothing in this row takes the spare width, so the automatic margin is what pushes
              // the text to the right edge.
              return std::move(d).child(ui::div().ml_auto().child(trailing("Uncommitted", c)));
            }));
  }
  // Requires info for this very folder, as settled above, and an instruction file in it. The
  // shortened name serves for both the row and its accessible label.
  if (info && info->instructions) {
    const std::string& file = *info->instructions;
    const std::string shown = shown_file_name(file);
    std::move(section).child(accessible_control(
        rail_row("rail-instructions", c)
            .child(icon(Icon::BookOpen, 16, c.muted_text))
            .child(ui::div().flex_1().child(ui::text("Instructions")))
            .child(trailing(shown, c)),
        root, cx, c, {"rail-instructions", fmt::format("Open the instructions, {}", shown), kRail},
        run(command::OpenFile{file, 1})));
  }
  // The switch shows whether this desktop is enrolled, not whether the dialog is open. Pressing
  // the row opens or closes the dialog, so the press alone doesn't move the knob.
  const bool remote_on = m.remote.status == RemoteStatus::Enrolled;
  auto toggle_remote = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    // The choice depends on whether the dialog is open at the moment of the press, so run(), which
    // fixes its command when the row is built, doesn't fit here. Both branches are wrapped in
    // RootCommand because the conditional needs one common type.
    RootCommand command = r.model.overlays[Overlay::Remote] ? RootCommand(command::CloseRemote{})
                                                            : RootCommand(command::OpenRemote{});
    run_root_command(r, std::move(command), w, x);
  };
  // info may be null here, and memory_value_text() is handed the pointer as it is, so it has to
  // cope with null.
  return std::move(section)
      .child(accessible_control(rail_row("rail-memory", c)
                                    .child(icon(Icon::Brain, 16, c.muted_text))
                                    .child(ui::div().flex_1().child(ui::text("Memory")))
                                    .child(trailing(memory_value_text(info), c)),
                                root, cx, c, {"rail-memory", "Open memory", kRail},
                                run(command::OpenMemory{})))
      .child(accessible_control(rail_row("rail-remote", c)
                                    .child(icon(Icon::Monitor, 16, c.muted_text))
                                    .child(ui::div().flex_1().child(ui::text("Remote Control")))
                                    .child(remote_switch(remote_on, c)),
                                root, cx, c, {"rail-remote", "Remote Control", kRail},
                                toggle_remote));
}

}  // namespace app
