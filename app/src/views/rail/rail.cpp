/*
 * Builds the session rail from the root's model on each render and turns presses on its rows into
 * root commands. render_rail stacks the sections from top to bottom; those for changes and outputs
 * return nothing when they have nothing to list, and their dividers go with them. What was created
 * in the session comes through rail_transcript, which brings the root's kept copy up to date
 * before handing it out.
 */
#include "app/src/views/rail/rail.h"

#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/rail_context.h"
#include "app/src/model/step_lookups.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/views/rail/rail_elements.h"
#include "app/src/widgets/a11y/focus_groups.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

using focus_group::kRail;

namespace {

constexpr std::size_t kListedChanges = 6;
constexpr std::size_t kListedOutputs = 20;

// The product's own folder in a project is its business, not the session's work.
bool own_folder(std::string_view path) {
  // The first test finds the folder at the start of a relative path, the second anywhere deeper or
  // in an absolute one. The slashes on both sides keep out folders whose names merely begin or end
  // the same way.
  return path.starts_with(".quelvarine/") || path.find("/.quelvarine/") != std::string_view::npos;
}

auto run(RootCommand command) {
  return
      [command = std::move(command)](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
        // The command is passed without a move, so the handler still has it for the next press.
        run_root_command(r, command, w, cx);
      };
}

ui::AnyElement connectors_row(Root& root, ui::Context<Root>& cx, const ViewColors& c) {
  const ConnectorsValue value =
      connectors_value(root.model.mcp.servers, root.model.mcp_panel.loaded);
  auto toggle = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    // The overlay's flag is read when the row is pressed, not when it was drawn, so the press acts
    // on the state of that moment.
    RootCommand command = r.model.overlays[Overlay::Mcp] ? RootCommand(command::CloseMcp{})
                                                         : RootCommand(command::OpenMcp{});
    run_root_command(r, std::move(command), w, x);
  };
  return accessible_control(rail_row("rail-connectors", c)
                                .child(ui::text("Connectors"))
                                .child(icon(Icon::ChevronRight, 13, c.muted_text))
                                .child(ui::div()
                                           .ml_auto()
                                           .text_size(c.text_size(13))
                                           .text_color(value.attention ? c.text : c.muted_text)
                                           .child(ui::text(value.text))),
                            root, cx, c, {"rail-connectors", "Connectors", kRail}, toggle);
}

std::optional<ui::AnyElement> changes_section(Root& root, ui::Context<Root>& cx,
                                              const ViewColors& c) {
  // Points into the model's file list, which must not change while the section is being built.
  std::vector<const DiffFileEntry*> kept;
  std::uint64_t added = 0, removed = 0;
  for (const DiffFileEntry& f : root.model.diff.files) {
    if (own_folder(f.path)) continue;
    kept.push_back(&f);
    // Totals take in every kept file, also those past the listing limit, so the header can show
    // more than its rows add up to.
    added += f.additions;
    removed += f.deletions;
  }
  if (kept.empty()) return std::nullopt;
  ui::Div section =
      ui::div().flex().flex_col().child(ui::div()
                                            .flex()
                                            .items_center()
                                            .h(ui::px(32))
                                            .child(ui::div().flex_1().child(ui::text("Changes")))
                                            .child(change_counts(added, removed, c)));
  for (std::size_t n = 0; n < std::min(kept.size(), kListedChanges); ++n) {
    const DiffFileEntry& f = *kept[n];
    // Ids follow the position in the list, not the file: when the first file drops out, the next
    // one takes over "rail-change-0".
    const std::string id = fmt::format("rail-change-{}", n);
    // The result is dropped because the loop counts on child adding to `section` in place;
    // std::move is just a cast here, and `section` is used again on the next turn.
    std::move(section).child(
        with_tooltip(accessible_control(rail_row(id, c)
                                            .child(icon(Icon::FileText, 15, c.muted_text))
                                            .child(ui::div().flex_1().min_w_0().truncate().child(
                                                ui::text(path_display_name(f.path))))
                                            .child(change_counts(f.additions, f.deletions, c)),
                                        root, cx, c, {id, fmt::format("Review {}", f.path), kRail},
                                        run(command::ShowSidePane{"diff"})),
                     f.path, c));
  }
  // With 9 kept files, 6 have rows and this line reads "and 3 more"; with exactly 6 it is left
  // out.
  if (kept.size() > kListedChanges)
    std::move(section).child(
        ui::div()
            .py(ui::px(4))
            .text_size(c.text_size(12.5f))
            .text_color(c.faint_text)
            .child(ui::text(fmt::format("and {} more", kept.size() - kListedChanges))));
  // Only a tree with something to commit is offered a commit: after one, the files that stay
  // listed until their changes load again are there to review.
  const std::string label =
      root.model.git && root.model.git->dirty ? "Commit changes" : "Review changes";
  // Whichever label it carries, the button opens the diff pane, as the rows above do. No commit
  // starts from here.
  return std::move(section).child(ui::div().flex().mt(ui::px(8)).child(
      accessible_control(rail_button("rail-commit", c).child(ui::text(label)), root, cx, c,
                         {"rail-commit", label, kRail}, run(command::ShowSidePane{"diff"}))));
}

std::optional<ui::AnyElement> outputs_section(Root& root, ui::Context<Root>& cx,
                                              const ViewColors& c) {
  std::vector<std::string> created;
  for (const std::string& path : rail_transcript(root).created())
    if (!own_folder(path)) created.push_back(path);
  if (created.empty()) return std::nullopt;
  ui::Div section = ui::div().flex().flex_col().child(rail_section_header("Outputs", c));
  // At most 20 files get a row. Unlike the changes, files past the limit are not counted in a
  // closing line.
  for (std::size_t n = 0; n < std::min(created.size(), kListedOutputs); ++n) {
    const std::string& path = created[n];
    const std::string id = fmt::format("rail-output-{}", n);
    std::move(section).child(
        with_tooltip(accessible_control(rail_row(id, c)
                                            .child(icon(Icon::CodeXml, 16, c.muted_text))
                                            .child(ui::div().flex_1().min_w_0().truncate().child(
                                                ui::text(path_display_name(path)))),
                                        root, cx, c, {id, fmt::format("Open {}", path), kRail},
                                        run(command::OpenFile{path, 1})),
                     path, c));
  }
  return section;
}

}  // namespace

const RailTranscript& rail_transcript(Root& root) {
  // Runs on each call, so a caller need not refresh anything first. The reference returned is to
  // the root's own object, which a later call updates in place.
  root.rail->transcript.update(root.model, active_working_directory(root.model));
  return root.rail->transcript;
}

ConnectorsValue connectors_value(const std::vector<McpServerEntry>& servers, bool loaded) {
  // Comes before any counting, so servers already in the list are not reported until loading is
  // done.
  if (!loaded) return {"…", false};
  std::size_t connected = 0, reconnect = 0;
  for (const McpServerEntry& s : servers) {
    // Any status other than these two counts as needing a reconnect, including one this code has
    // no name for. A disabled server counts for neither side.
    if (s.status == "connected")
      ++connected;
    else if (s.status != "disabled")
      ++reconnect;
  }
  // One server to reconnect outweighs any number connected: with two connected, one disabled and
  // one in another state the text is "1 to reconnect", with attention set. When all are disabled
  // both counts are 0 and the value is "None".
  if (reconnect > 0) return {fmt::format("{} to reconnect", reconnect), true};
  if (connected > 0) return {fmt::format("{} connected", connected), false};
  return {"None", false};
}

std::optional<ui::AnyElement> render_rail(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                          const ViewColors& c, const Theme& theme) {
  const float width = drawn_columns(root, window).rail;
  // A hidden rail has no width, and leaving here spares building its sections.
  if (width <= 0) return std::nullopt;
  ui::Div column =
      ui::div()
          .id("session-rail")
          .w(ui::px(width))
          .h_full()
          .flex_shrink_0()
          .overflow_y_scroll()
          .pt(ui::px(14))
          .pr(ui::px(16))
          .pb(ui::px(16))
          .pl(ui::px(16))
          .border_l_1()
          .border_color(c.border.opacity(0.8f))
          .bg(c.background)
          .text_size(c.text_size(14))
          .child(ui::div()
                     .flex()
                     .flex_col()
                     .child(render_rail_sections(root, cx, c))
                     .child(rail_divider(c))
                     .child(render_rail_context(root, cx, c, theme))
                     .child(rail_divider(c))
                     .child(connectors_row(root, cx, c))
                     .when_some(changes_section(root, cx, c),
                                [&](ui::Div d, ui::AnyElement e) {
                                  // The divider is added together with the section, so an absent
                                  // section leaves no stray line behind.
                                  return std::move(d).child(rail_divider(c)).child(std::move(e));
                                })
                     .when_some(outputs_section(root, cx, c), [&](ui::Div d, ui::AnyElement e) {
                       return std::move(d).child(rail_divider(c)).child(std::move(e));
                     }));
  // The resize handle sits beside the column and not inside it, so it does not scroll away with
  // the rail's content.
  return ui::div()
      .flex()
      .relative()
      .h_full()
      .child(std::move(column))
      .child(pane_resize_handle(root, "rail", c, cx));
}

}  // namespace app
