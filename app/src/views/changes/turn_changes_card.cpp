/*
 * Works out which files a finished turn changed and draws them as a card at the turn's last
 * message. `turn_changed_files` picks the turn's messages and collects their files,
 * `changes_still_held` drops those no longer among the diff's entries, and the card shows a title,
 * a row per file and a row that opens the diff pane. Presses run root commands.
 */
#include "app/src/views/changes/turn_changes_card.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/output_text.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

namespace app {

namespace {

// Opening a file or a pane says nothing when it works; a refusal shows as a notice, so that a
// press never passes without a word.
auto run(RootCommand command) {
  // The command is captured by value and passed on without being moved from, so the handler
  // outlives the frame's data and works for repeated presses.
  return [command = std::move(command)](Root& r, const auto&, ui::Window& window,
                                        ui::Context<Root>& cx) {
    run_root_command(r, command, window, cx);
  };
}

ui::Div card_row(std::string id, const StepFrame& f) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .items_center()
      .gap(ui::px(10))
      .min_h(ui::px(30))
      .px(ui::px(14))
      .cursor_pointer()
      .hover([bg = f.c.hover_overlay](auto s) { return s.bg(bg); });
}

}  // namespace

// Gives files only for the message that ends a turn: not for one of the person's, not for the last
// one while the session runs, and not for one followed by another assistant message.
std::optional<std::vector<ChangedFile>> turn_changed_files(
    const std::vector<TranscriptMessage>& transcript, std::size_t index, bool running,
    std::string_view base) {
  if (index >= transcript.size() || transcript[index].role == "user") return std::nullopt;
  const bool last = index + 1 == transcript.size();
  if (running && last) return std::nullopt;
  if (!last && transcript[index + 1].role == "assistant") return std::nullopt;
  // Ends at the first message after the person's. For user, assistant, assistant, user and index
  // 2, it steps from 2 to 1 and stops, so the span starts at 1 and holds 2 + 1 − 1 = 2 messages.
  std::size_t user = index;
  while (user > 0 && transcript[user - 1].role != "user") --user;
  if (user == 0) return std::nullopt;  // no message of the person before it
  std::vector<ChangedFile> files = changed_files(
      std::span<const TranscriptMessage>(transcript).subspan(user, index + 1 - user), base);
  if (files.empty()) return std::nullopt;
  return files;
}

// Paths must match exactly, and the files that stay keep their order. The result can be empty even
// when `files` was not.
std::vector<ChangedFile> changes_still_held(std::vector<ChangedFile> files,
                                            const std::vector<DiffFileEntry>& held) {
  std::erase_if(files, [&](const ChangedFile& file) {
    return std::ranges::find(held, file.path, &DiffFileEntry::path) == held.end();
  });
  return files;
}

// "Created" needs every file to be new, "Edited" that none is, and a mix reads "Changed": two new
// files out of three give "Changed".
std::string turn_changes_title(const std::vector<ChangedFile>& files) {
  const auto created = std::ranges::count_if(files, &ChangedFile::created);
  const char* verb = created == std::ssize(files) ? "Created" : created > 0 ? "Changed" : "Edited";
  return fmt::format("{} {}", verb, count_phrase(files.size(), "1 file", "files"));
}

std::vector<ui::AnyElement> file_change_rows(const StepFrame& f, std::size_t index,
                                             const std::vector<ChangedFile>& files) {
  std::vector<ui::AnyElement> rows;
  rows.reserve(files.size());
  for (std::size_t r = 0; r < files.size(); ++r) {
    const ChangedFile& file = files[r];
    // The message index and the row number together keep ids apart between cards, and the same id
    // serves the element and its accessible control.
    const std::string id = fmt::format("file-change-{}-{}", index, r);
    // The row shows a name derived from the path, while the control's label gives the full path,
    // which tells apart files that share a name.
    rows.push_back(accessible_control(
        card_row(id, f)
            .child(ui::div()
                       .flex_none()
                       .font_family(std::string(f.theme.mono_font))
                       .text_size(f.em(12))
                       .text_color(f.c.text)
                       .child(ui::text("<>")))
            .child(
                ui::div().flex_1().min_w_0().truncate().child(ui::text(shown_file_name(file.path))))
            .when_some(line_count_badge(file.added, file.removed, f), add_child),
        f.root, f.cx, f.c, {id, fmt::format("Open {}", file.path)},
        run(command::OpenFile{file.path, 1})));
  }
  return rows;
}

ui::AnyElement render_turn_changes_card(const StepFrame& f, std::size_t index,
                                        const std::vector<ChangedFile>& files) {
  // The totals are summed from the same files the rows show, so the badge beside "View changes"
  // agrees with the rows above it.
  std::uint64_t added = 0, removed = 0;
  for (const ChangedFile& file : files) {
    added += file.added;
    removed += file.removed;
  }
  const std::string view_id = fmt::format("view-changes-{}", index);
  ui::AnyElement view_changes = accessible_control(
      card_row(view_id, f)
          .pb(ui::px(4))
          .child(ui::div().flex_none().child(ui::text("View changes")))
          .when_some(line_count_badge(added, removed, f), add_child),
      f.root, f.cx, f.c, {view_id, "View changes"}, run(command::ShowSidePane{"diff"}));
  return ui::div()
      .flex()
      .flex_col()
      .mt(ui::px(12))
      .rounded(ui::px(10))
      .border_1()
      .border_color(f.c.border_subtle)
      .text_size(f.em(14))
      .child(ui::div()
                 .py(ui::px(10))
                 .px(ui::px(14))
                 .border_b_1()
                 .border_color(f.c.border_subtle)
                 .child(ui::text(turn_changes_title(files))))
      .child(ui::div()
                 .flex()
                 .flex_col()
                 .py(ui::px(4))
                 .children(file_change_rows(f, index, files))
                 .child(std::move(view_changes)));
}

}  // namespace app
