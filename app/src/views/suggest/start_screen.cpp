/*
 * Decides when an empty conversation shows its start screen, and draws it in the transcript's
 * place. start_screen_shown only reads the root's state, while render_start_screen builds the
 * icon, title, folder button and chips anew on each call. A pressed chip goes to run_start_prompt,
 * which sets the composer's text by a root command and asks for the keyboard. Chips, icons and
 * prompts are tied together by one index into kStarterPrompts.
 */
#include "app/src/views/suggest/start_screen.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/output_text.h"
#include "app/src/model/paths.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/starter_prompts.h"
#include "app/src/views/accessible.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/controls.h"
#include "ui/src/ui.h"

#include <filesystem>

namespace app {

namespace {

// Read by the same index as kStarterPrompts and without a bounds check, so this array must hold at
// least as many icons as there are prompts.
constexpr Icon kChipIcons[] = {Icon::Bug, Icon::Sparkles, Icon::ScanSearch, Icon::BookOpen};

// Builds chip n. Its number follows the folder button's 609: chip 0 gets 610 and chip 3 gets 613,
// so an added control must not take a number in that run.
ui::AnyElement start_chip(Root& root, std::size_t n, const ViewColors& c, ui::Context<Root>& cx) {
  // The handler runs long after this call has returned, so it copies n and takes the root as an
  // argument instead of capturing the references above.
  auto press = [n](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    run_start_prompt(r, n, w, x);
  };
  const std::string id = "start-chip-" + std::to_string(n);
  // One string serves as both the drawn text and the accessible label, so the two cannot drift
  // apart.
  const std::string label(kStarterPrompts[n].title);
  return accessible_control(ui::div()
                                .id(id)
                                .flex()
                                .items_center()
                                .gap(ui::px(10))
                                .h(ui::px(34))
                                .px(ui::px(11))
                                .rounded(ui::px(8))
                                .text_size(c.text_size(15))
                                .text_color(c.text)
                                .cursor_pointer()
                                .hover([h = c.hover_overlay](auto s) { return s.bg(h); })
                                .child(icon(kChipIcons[n], 16, c.text))
                                .child(ui::text(label)),
                            root, cx, c, {id, label, static_cast<std::uint32_t>(610 + n)}, press);
}

std::string folder_label(const Root& root) {
  const std::string& folder = root.model.active_project;
  if (folder.empty()) return "Choose a folder to work in";
  // The root folder has no last component: it is named by its path.
  const std::filesystem::path path(folder);
  // For "/home/me/app" the root path is "/", which differs, so folder_name gets it. For "/" both
  // sides are equal and the path itself is shown.
  return path == path.root_path() ? shown_file_name(folder) : folder_name(folder);
}

}  // namespace

bool start_screen_shown(const Root& root) {
  const AppModel& model = root.model;
  // Tested first: once there is a message to draw, no other state can bring the start screen back.
  if (!model.transcript.empty()) return false;
  // Past this point the optional holds a value, which the dereference below relies on.
  if (!model.active_session_id) return true;
  // A session with nothing in it yet (a new one) starts from here too, once its load found it
  // empty (so not before the engine is there to ask) and while no turn runs in it; one rewound to
  // its start shows what the rewind bar says, and a request of the agent waits in its card.
  const std::string& id = *model.active_session_id;
  const PendingRequests& pending = model.pending;
  // Every condition must hold. The load is compared by id, so a load under way for another session
  // does not hide the screen for this one.
  return root.blocking && root.transcript_load.session_id != id && !session_turn_runs(model, id) &&
         model.reverted_messages == 0 && !pending.permission && !pending.question &&
         !pending.plan && !model.plan;
}

void run_start_prompt(Root& root, std::size_t index, ui::Window& window, ui::Context<Root>& cx) {
  // The index is unsigned, so this one test covers the whole range; it must come before the prompt
  // is read.
  if (index >= kStarterPrompts.size()) return;
  // A root command may change the session in view; the browser follows it on both sides.
  sync_browser_to_active_session(root);
  (void)dispatch_command(root, command::SetComposerText{std::string(kStarterPrompts[index].prompt)},
                         window, cx);
  sync_browser_to_active_session(root);
  // The result of the command above is dropped, so the composer asks for the keyboard whether or
  // not the text was set. The flag is set before notify, so that the drawing it asks for finds it.
  root.view.composer.focus_requested = true;
  refresh_state(root);
  cx.notify();
}

// Both nested boxes grow from a zero basis with no minimum height, so they fill the column and the
// content is centred in it. The title and the folder label are each passed twice, as drawn text
// and as accessible label: a new wording must go into both places.
ui::AnyElement render_start_screen(Root& root, ui::Window&, ui::Context<Root>& cx,
                                   const ViewColors& c) {
  auto choose_folder = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    run_root_command(r, command::OpenProject{}, w, x);
  };
  // Built before the tree below, in prompt order, and then moved into the wrapping row.
  std::vector<ui::AnyElement> chips;
  for (std::size_t n = 0; n < kStarterPrompts.size(); ++n)
    chips.push_back(start_chip(root, n, c, cx));
  // In the transcript's place, and named as it is: the conversation that has not begun.
  return accessible_region(
      ui::div()
          .id("transcript")
          .flex()
          .flex_col()
          .flex_1()
          .flex_basis(ui::px(0))
          .min_h(ui::px(0))
          .child(ui::div()
                     .id("start-screen")
                     .flex()
                     .flex_col()
                     .items_center()
                     .justify_center()
                     .gap(ui::px(14))
                     .flex_1()
                     .flex_basis(ui::px(0))
                     .min_h(ui::px(0))
                     .px(ui::px(24))
                     .child(icon(Icon::BrandMark, 40, c.accent))
                     .child(accessible_region(
                         ui::div()
                             .id("empty-title")
                             .text_size(c.text_size(26))
                             .font_weight(ui::FontWeight::Semibold)
                             .text_color(c.text)
                             .child(ui::text("What should we build today?")),
                         root, {"empty-title", "What should we build today?", 0, "heading"}))
                     .child(accessible_control(
                         ui::div()
                             .id("empty-folder")
                             .flex()
                             .items_center()
                             .gap(ui::px(6))
                             .h(ui::px(28))
                             .px(ui::px(10))
                             .rounded(ui::px(7))
                             .text_size(c.text_size(13.5f))
                             .text_color(c.muted_text)
                             .cursor_pointer()
                             .hover([h = c.hover_overlay](auto s) { return s.bg(h); })
                             .child(icon(Icon::Folder, 14, c.muted_text))
                             .child(ui::text(folder_label(root))),
                         root, cx, c, {"empty-folder", folder_label(root), 609}, choose_folder))
                     .child(ui::div()
                                .id("start-chips")
                                .flex()
                                .flex_wrap()
                                .justify_center()
                                .gap(ui::px(6))
                                .mt(ui::px(6))
                                .children(std::move(chips)))),
      root, {"transcript", "Conversation", 0, "log"});
}

}  // namespace app
