/*
 * Turns the record in `shown` into elements and the person's clicks and keys into ChangesPaneEvent
 * values. Render first makes the commit field when there is none and brings `list` in step with
 * `shown`, because the list callbacks and the git box that follow rely on both. The list then asks
 * by item index for a version and for an element, and both answers look the index up in the same
 * `list.items`. Folding and scrolling change the pane's own state, while closing, reviewing,
 * committing and pushing are only emitted as events for the window to act on.
 */
#include "app/src/views/changes/changes_pane.h"

#include "app/src/model/key_labels.h"
#include "app/src/model/output_text.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/changes/diff_items.h"
#include "app/src/views/changes/diff_rows.h"
#include "app/src/views/controls.h"
#include "app/src/widgets/a11y/a11y_node.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "app/src/widgets/text_field/text_field.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"
#include "ui/src/version_hash.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {
namespace {

// The pane's controls follow the main area's in the keyboard's round, as the other side panes' do.
constexpr std::uint32_t kChangesPaneGroup = 700;

// The name is copied into a string because the Theme it is read from is a temporary. It is the
// default theme's font, whichever theme the window is drawn with.
std::string mono_font() { return std::string(Theme{}.mono_font); }

// Only a count of one drops the "s": 0 gives "0 files", 1 gives "1 file". The word has to form its
// plural with a plain "s".
std::string plural(std::size_t n, std::string_view word) {
  return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s");
}

// The pair never shrinks (flex_none), so in a narrow pane the truncating text beside it gives way
// and the counts stay whole. A zero is drawn too, as "+0" or "−0".
ui::AnyElement diff_stat(const ViewColors& c, std::uint64_t additions, std::uint64_t deletions) {
  return ui::div()
      .flex()
      .flex_row()
      .flex_none()
      .gap(ui::rems(0.25f))
      .font_family(mono_font())
      .text_size(c.text_size(11))
      .child(ui::div().text_color(c.added_text).child(ui::text(fmt::format("+{}", additions))))
      .child(ui::div().text_color(c.removed_text).child(ui::text(fmt::format("−{}", deletions))));
}

// File `i`'s row in the file list, which reads as one column: its padding above the first row
// and below the last, then its border. Each row is an item of the pane's list of its own, so a
// frame lays out only the rows in view, however many files changed.
ui::AnyElement file_row(std::size_t i, std::size_t count, const DiffFileEntry& file,
                        const ViewColors& c, ui::Context<ChangesPane>& cx) {
  // Holds the file's number, not an item index, and looks the header up when clicked, since
  // folding moves the headers. With three files the first header is item 3; the second is item 4
  // while the first file is folded, but item 14 when that file shows ten rows. When no header is
  // found the list stays where it is.
  auto jump = [i](ChangesPane& p, const auto&, ui::Window&, ui::Context<ChangesPane>& cx) {
    if (auto header = diff_header_item(p.list, i))
      p.list.list.state.scroll_to({*header, ui::px(0)});
    cx.notify();
  };
  // A single file is both first and last, so its row takes the top padding as well as the bottom
  // padding and border.
  const bool last = i + 1 == count;
  return ui::div()
      .px(ui::rems(0.5f))
      .when(i == 0, [](ui::Div d) { return std::move(d).pt(ui::rems(0.5f)); })
      .when(last,
            [&](ui::Div d) {
              return std::move(d).pb(ui::rems(0.5f)).border_b_1().border_color(c.border);
            })
      .child(ui::div()
                 .id(fmt::format("diff-file-{}", i))
                 .flex()
                 .flex_row()
                 .items_center()
                 .gap(ui::rems(0.5f))
                 .px(ui::rems(0.5f))
                 .py(ui::px(3))
                 .rounded(ui::px(6))
                 .cursor_pointer()
                 .hover([&](auto s) { return std::move(s).bg(c.hover_overlay); })
                 .child(ui::div()
                            .flex_1()
                            .min_w_0()
                            .truncate()
                            .font_family(mono_font())
                            .text_size(c.text_size(11.5f))
                            .child(ui::text(shown_file_name(file.path))))
                 .child(diff_stat(c, file.additions, file.deletions))
                 .on_click(cx.listener(jump)));
}

// The bar above one file's diff; a click anywhere on it folds or opens the section. The file name
// keeps its full width and the folder after it is what gets truncated.
ui::AnyElement file_header(const ChangesPane& pane, std::size_t n, const DiffFileEntry& file,
                           const ViewColors& c, ui::Context<ChangesPane>& cx) {
  // The key carries the session, so the same path in two sessions folds separately. The click
  // handler keeps its own copy of the key and so still means this file if the order of files
  // changes before the click.
  const std::string key = diff_section_key(pane.shown.session, file.path);
  const bool collapsed = pane.collapsed_files.contains(key);
  // Cuts at the last slash of either kind: "src/ui/list.cpp" gives the folder "src/ui" and the
  // name "list.cpp". A path without a slash is all name, with an empty folder.
  const std::size_t cut = file.path.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? std::string() : file.path.substr(0, cut);
  const std::string name = cut == std::string::npos ? file.path : file.path.substr(cut + 1);
  auto toggle = [key](ChangesPane& p, const auto&, ui::Window&, ui::Context<ChangesPane>& cx) {
    // erase returns how many keys it removed, so zero means the section was open and is now to be
    // folded. The notify leads to a render, where update_diff_pane_list sees the changed set and
    // rebuilds the items.
    if (!p.collapsed_files.erase(key)) p.collapsed_files.insert(key);
    cx.notify();
  };
  return ui::div()
      .id(fmt::format("diff-section-{}", n))
      .flex()
      .flex_row()
      .items_center()
      .gap(ui::rems(0.5f))
      .py(ui::px(6))
      .px(ui::rems(0.75f))
      .bg(c.surface_subtle)
      .border_b_1()
      .border_color(c.border)
      .cursor_pointer()
      .hover([&](auto s) { return std::move(s).bg(c.hover_overlay); })
      .child(ui::div()
                 .flex_none()
                 .w(ui::px(10))
                 .text_color(c.faint_text)
                 .child(ui::text(collapsed ? "▸" : "▾")))
      .child(ui::div()
                 .flex_none()
                 .font_family(mono_font())
                 .text_size(c.text_size(11.5f))
                 .child(ui::text(shown_file_name(name))))
      .child(ui::div()
                 .flex_1()
                 .min_w_0()
                 .truncate()
                 .font_family(mono_font())
                 .text_size(c.text_size(10.5f))
                 .text_color(c.faint_text)
                 .child(ui::text(shown_file_name(folder))))
      .child(diff_stat(c, file.additions, file.deletions))
      .on_click(cx.listener(toggle));
}

// Item `i` of the pane's list, as the list asks for it while it lies in view.
ui::AnyElement diff_item(const ChangesPane& pane, std::size_t i, const ViewColors& c,
                         ui::Context<ChangesPane>& cx) {
  const DiffPaneList& list = pane.list;
  const auto& files = pane.shown.files;
  // set_shown can replace `shown` before the next render rebuilds `list`, so an item may name a
  // file or a row that is gone. An empty div stands in for it until then.
  if (i >= list.items.size()) return ui::div();
  const DiffPaneItem item = list.items[i];
  if (item.file >= files.size()) return ui::div();
  switch (item.kind) {
    case DiffPaneItem::Kind::FileRow:
      return file_row(item.file, files.size(), files[item.file], c, cx);
    case DiffPaneItem::Kind::Header: return file_header(pane, item.file, files[item.file], c, cx);
    case DiffPaneItem::Kind::Row:
      // A file may have no line vector at all, so the pointer is tested before the row.
      // `list.gutters` has one width for each file the items were built from, so item.file is a
      // valid index there even when `shown.files` has changed since.
      if (!files[item.file].lines || item.row >= files[item.file].lines->size()) return ui::div();
      return render_diff_row(pane, item.file, files[item.file], item.row, list.gutters[item.file],
                             c, cx);
    case DiffPaneItem::Kind::More: return render_diff_more(item.file, files[item.file], c);
    case DiffPaneItem::Kind::Note: return render_diff_note(item.file, files[item.file], c);
  }
  return ui::div();
}

// An item is kept while it stands for the same part of the same diff: whatever else it shows
// changes with a notify, which the list's epoch follows, so a wheel's frames make only the rows
// that come into view. A file's rows are made in every frame while a comment on the file, or
// the editor of one, stands under one of them.
std::uint64_t diff_item_version(const ChangesPane& pane, std::size_t i) {
  const DiffPaneList& list = pane.list;
  const auto& files = pane.shown.files;
  // Zero marks an item that is not kept between frames, which also suits an index with nothing
  // behind it.
  if (i >= list.items.size()) return 0;
  const DiffPaneItem item = list.items[i];
  ui::VersionHash v;
  // With the index in the hash, an item that moves, say because a section above it was folded, is
  // made again at its new place.
  v.mix(i);
  v.mix(static_cast<std::uint64_t>(item.kind));
  // The number of files decides which file row is last and so carries the closing padding and
  // border. Without it, adding a file would leave the border on the row that used to be last.
  v.mix(files.size());
  if (item.file >= files.size()) return 0;
  const DiffFileEntry& file = files[item.file];
  // A file row shows only the path and the two counts, so these are what its version follows, and
  // the line vector is left out.
  if (item.kind == DiffPaneItem::Kind::FileRow) {
    v.mix(item.file);
    v.mix(file.path);
    v.mix(file.additions);
    v.mix(file.deletions);
    return v.value();
  }
  // Only diff rows are affected: headers and notes of a commented file are still kept. The match
  // is by path, so a comment on one file has that file's visible rows made in each frame while the
  // rows of the others stay kept.
  if (item.kind == DiffPaneItem::Kind::Row) {
    const auto& pending = pane.shown.pending;
    if ((pending && pending->path == file.path) ||
        std::ranges::any_of(pane.shown.comments,
                            [&](const ReviewComment& c) { return c.path == file.path; }))
      return 0;
  }
  v.mix(item.file);
  v.mix(item.row);
  v.mix(file.path);
  // The address of the line vector stands for its content, which spares hashing every line. This
  // holds as long as a changed diff arrives in a new vector and the old one is not edited in
  // place. A file without lines mixes in a null address.
  v.mix(reinterpret_cast<std::uintptr_t>(file.lines.get()));
  return v.value();
}

// The top bar: title, file count, totals, then the review and close buttons at the right end. It
// is drawn with no files too, and then leaves out the totals.
ui::AnyElement header(const ChangesPane& pane, const ViewColors& c, ui::Context<ChangesPane>& cx) {
  const ChangesShown& shown = pane.shown;
  const auto& files = shown.files;
  const auto& comments = shown.comments;
  std::uint64_t additions = 0, deletions = 0;
  // Folded files count as well, so the totals do not move when a section is folded.
  for (const DiffFileEntry& f : files) additions += f.additions, deletions += f.deletions;
  auto close = [](ChangesPane&, const auto&, ui::Window&, ui::Context<ChangesPane>& cx) {
    cx.emit(ChangesPaneEvent{ChangesPaneClosed{}});
  };
  auto send = [](ChangesPane&, const auto&, ui::Window&, ui::Context<ChangesPane>& cx) {
    cx.emit(ChangesPaneEvent{ReviewSendPressed{}});
  };
  ui::Div row = ui::div()
                    .flex()
                    .flex_row()
                    .flex_none()
                    .items_center()
                    .h(ui::px(36))
                    .gap(ui::rems(0.5f))
                    .px(ui::rems(0.75f))
                    .border_b_1()
                    .border_color(c.border)
                    .text_size(c.text_size(12.5f))
                    .child(ui::div().font_weight(ui::FontWeight::Medium).child(ui::text("Changes")))
                    .child(ui::div()
                               .text_size(c.text_size(11.5f))
                               .text_color(c.muted_text)
                               .child(ui::text(plural(files.size(), "file"))));
  // The value returned by child is dropped here and below: these calls rely on child adding to
  // `row` in place, which is why `row` is still used after std::move.
  if (!files.empty()) std::move(row).child(diff_stat(c, additions, deletions));
  // An empty stretching element takes up the free width and so pushes what follows to the right
  // edge.
  std::move(row).child(ui::div().flex_1());
  // With no comments there is nothing to send, so the button is absent rather than faint. One
  // comment reads "1 comment · Send review", two read "2 comments · Send review".
  if (!comments.empty())
    std::move(row).child(with_tooltip(
        ui::div()
            .id("diff-send-review")
            .px(ui::rems(0.5f))
            .py(ui::px(3))
            .rounded(ui::px(6))
            .bg(c.accent)
            .text_color(c.background)
            .text_size(c.text_size(11.5f))
            .font_weight(ui::FontWeight::Medium)
            .cursor_pointer()
            .hover([&](auto s) { return std::move(s).bg(c.accent_strong); })
            .child(ui::text(fmt::format("{} · Send review", plural(comments.size(), "comment"))))
            .on_click(cx.listener(send)),
        fmt::format("Send the comments to the agent ({} in a comment)",
                    keystroke_for_action("diff_review::SendReview").value_or("")),
        c));
  // The registry in `controls` is dereferenced here and in the git box, so it must be set before
  // the pane is first rendered.
  return std::move(row).child(accessible_control(
      ui::div()
          .id("diff-pane-close")
          .px(ui::px(6))
          .rounded(ui::px(6))
          .text_color(c.muted_text)
          .cursor_pointer()
          .hover([&](auto s) { return std::move(s).bg(c.hover_overlay).text_color(c.text); })
          .child(ui::text("✕")),
      *pane.controls, cx, c, {"diff-pane-close", "Close changes", kChangesPaneGroup}, close));
}

// Stands in for the list while there are no files. `loaded` tells a session without changes from
// one still being fetched; it starts out true, so a record that never set it reads "No changes
// yet". While loading, the second line is kept but empty.
ui::AnyElement empty_state(const ChangesShown& shown, const ViewColors& c) {
  const bool loaded = shown.loaded;
  return ui::div()
      .id("diff-empty")
      .flex()
      .flex_col()
      .flex_1()
      .items_center()
      .gap(ui::rems(0.25f))
      .px(ui::rems(1.5f))
      .py(ui::px(48))
      .child(ui::div()
                 .text_size(c.text_size(12.5f))
                 .font_weight(ui::FontWeight::Medium)
                 .child(ui::text(loaded ? "No changes yet" : "Loading changes…")))
      .child(ui::div()
                 .text_size(c.text_size(11.5f))
                 .text_color(c.muted_text)
                 .child(ui::text(
                     loaded ? "Edits quelvarine makes in this session show up here with real diffs."
                            : "")));
}

// The message box, reached by the keys as the commit field it holds; the field's caret shows where
// the keyboard is, so the box draws no ring of its own.
ui::Div commit_box(const ChangesPane& pane, ui::Div box, ui::Context<ChangesPane>& cx) {
  // The field must exist by now, as it is dereferenced without a test; render makes it before the
  // git box is built.
  const ui::FocusHandle handle = pane.commit_field->field.read(cx.app()).focus_handle;
  // Registered under the field's own focus handle, so arriving here by keyboard puts the caret in
  // the text at once instead of stopping on the box around it.
  register_a11y_control_with_focus(*pane.controls, "git-commit-message", kChangesPaneGroup, handle);
  return attach_a11y_node(std::move(box), *pane.controls, "git-commit-message", "Commit message",
                          a11y_role::kInput, handle, ui::Rgba{});
}

// The branch with its push button, above the message field with its commit button. What the window
// knows comes from `shown`; only the message text is read from the pane's own field.
ui::AnyElement git_box(const ChangesPane& pane, const ViewColors& c, ui::Context<ChangesPane>& cx) {
  const ChangesShown& shown = pane.shown;
  const auto& git = shown.git;
  const std::string message =
      pane.commit_field ? text_field_text(pane.commit_field->field, cx.app()) : std::string();
  // Joins the window's half (status, dirty tree, no command running) with the pane's half, a
  // message that is not blank: three spaces trim to nothing and leave the button faint. This
  // steers only the look. A press emits its event either way, so the receiver of GitCommitPressed
  // has to check the text and the state itself.
  const bool can_commit = shown.can_commit_message && !platform::trim_ascii_space(message).empty();
  const std::optional<std::string>& push_refused = shown.push_refused;
  const bool can_push = !push_refused;
  const bool reading = shown.reading_git;
  // The refusal is captured by copy, so the event carries the reason that was on screen when the
  // button was drawn, even if `shown` has been replaced by the time of the press.
  auto push = [push_refused](ChangesPane&, const auto&, ui::Window&, ui::Context<ChangesPane>& cx) {
    cx.emit(ChangesPaneEvent{GitPushPressed{push_refused}});
  };
  // Reads the text again at the press instead of using `message` from the draw, and sends it
  // untrimmed.
  auto commit = [](ChangesPane& p, const auto&, ui::Window&, ui::Context<ChangesPane>& cx) {
    const std::string text =
        p.commit_field ? text_field_text(p.commit_field->field, cx.app()) : std::string();
    cx.emit(ChangesPaneEvent{GitCommitPressed{text}});
  };
  // A known status is tested before `reading_git`, so the branch name stays in place while a newer
  // status is being fetched. "Reading git status…" appears only while there is no status to show,
  // and "Not a git repository" when none is known or awaited.
  ui::Div branch_row = ui::div()
                           .flex()
                           .flex_row()
                           .items_center()
                           .h(ui::px(24))
                           .gap(ui::rems(0.5f))
                           .px(ui::px(2))
                           .mb(ui::px(6))
                           .child(ui::div()
                                      .flex_none()
                                      .text_size(c.text_size(10.5f))
                                      .text_color(c.faint_text)
                                      .child(ui::text("⎇")))
                           .child(ui::div()
                                      .id("git-branch")
                                      .font_family(mono_font())
                                      .text_size(c.text_size(10.5f))
                                      .text_color(c.muted_text)
                                      .child(ui::text(git       ? git->branch
                                                      : reading ? "Reading git status…"
                                                                : "Not a git repository")));
  if (git)
    std::move(branch_row)
        .child(ui::div()
                   .flex_none()
                   .text_size(c.text_size(11))
                   .text_color(c.faint_text)
                   .child(ui::text(git->dirty ? "Uncommitted changes" : "Nothing to commit")));
  // A refused push only looks different: the button is faint and has neither pointer nor hover. It
  // stays in place, so its tooltip can give the reason.
  ui::Div push_button = ui::div()
                            .id("git-push")
                            .flex_none()
                            .px(ui::rems(0.5f))
                            .py(ui::px(2))
                            .rounded(ui::px(6))
                            .border_1()
                            .border_color(c.border)
                            .text_color(c.muted_text)
                            .text_size(c.text_size(11.5f))
                            .when(can_push,
                                  [&](ui::Div d) {
                                    return std::move(d).cursor_pointer().hover([&](auto s) {
                                      return std::move(s).bg(c.hover_overlay).text_color(c.text);
                                    });
                                  })
                            .when(!can_push, [](ui::Div d) { return std::move(d).opacity(0.5f); })
                            .child(ui::text(shown.push_label));
  // The same handler is attached in both cases. A press while refused emits the event with its
  // reason, and a press while allowed emits it with none.
  push_button = accessible_control(std::move(push_button), *pane.controls, cx, c,
                                   {"git-push", shown.push_label, kChangesPaneGroup}, push);
  // The stretching element keeps the button at the right end of the branch row. The tooltip goes
  // around the finished control, and only when there is a refusal to explain.
  std::move(branch_row)
      .child(ui::div().flex_1())
      .child(push_refused ? with_tooltip(std::move(push_button), *push_refused, c)
                          : std::move(push_button));
  // The box keeps its natural height (flex_none) while the body above it takes what is left of the
  // pane.
  return ui::div()
      .flex()
      .flex_col()
      .flex_none()
      .p(ui::px(10))
      .border_t_1()
      .border_color(c.border)
      .child(std::move(branch_row))
      .child(commit_box(
          pane,
          ui::div()
              .id("git-commit-box")
              .flex()
              .flex_row()
              .items_center()
              .gap(ui::rems(0.25f))
              .pl(ui::px(10))
              .pr(ui::px(4))
              .rounded(ui::px(8))
              .border_1()
              .border_color(c.border)
              .bg(c.surface_raised)
              .child(ui::div()
                         .flex()
                         .items_center()
                         .flex_1()
                         .min_w(ui::px(0))
                         .h(ui::px(32))
                         .text_size(c.text_size(12))
                         .child(pane.commit_field->field))
              .child(accessible_control(
                  ui::div()
                      .id("git-commit")
                      .flex()
                      .flex_none()
                      .items_center()
                      .h(ui::px(24))
                      .my(ui::px(4))
                      .px(ui::rems(0.5f))
                      .rounded(ui::px(6))
                      .bg(c.accent)
                      .text_color(c.background)
                      .text_size(c.text_size(11.5f))
                      .font_weight(ui::FontWeight::Medium)
                      .when(can_commit,
                            [&](ui::Div d) {
                              return std::move(d).cursor_pointer().hover(
                                  [&](auto s) { return std::move(s).bg(c.accent_strong); });
                            })
                      .when(!can_commit, [](ui::Div d) { return std::move(d).opacity(0.5f); })
                      .child(ui::text(shown.commit_label)),
                  *pane.controls, cx, c, {"git-commit", shown.commit_label, kChangesPaneGroup},
                  commit)),
          cx));
}

// The commit message field, made the first time the pane is drawn: a change of its text draws
// the commit button again, Enter commits.
PaneField commit_message_field(ui::Window& window, ui::Context<ChangesPane>& cx) {
  ui::Entity<TextField> field = new_commit_message_field(cx.app());
  auto events =
      cx.subscribe_in(field, window,
                      [](ChangesPane&, const ui::Entity<TextField>&, const TextFieldEvent& e,
                         ui::Window&, ui::Context<ChangesPane>& c) {
                        // The commit button's look is worked out from the text during a render, so
                        // without this notify the first typed letter would leave it faint.
                        if (e.kind == TextFieldEvent::Changed) c.notify();
                        // Enter sends the text the field reports, blank or not, by the same event
                        // as the button, so both ways meet the same checks at the receiver.
                        if (e.kind == TextFieldEvent::Submitted)
                          c.emit(ChangesPaneEvent{GitCommitPressed{e.text}});
                      });
  // The subscription has to be kept with the field: were it dropped here, typing and Enter would
  // no longer reach the pane.
  return PaneField{std::move(field), std::move(events)};
}

}  // namespace

// Puts a new, focused field in place of the current one. The old field may be the very one whose
// event is being handled, so it is moved into a deferred callback that does nothing but hold it,
// and it is destroyed along with that callback.
void ChangesPane::open_comment_editor(ui::Window& window, ui::Context<ChangesPane>& cx) {
  // The editor before goes once the event that ended it has been delivered.
  if (comment_field)
    cx.defer([held = std::make_shared<PaneField>(std::move(*comment_field))](
                 ChangesPane&, ui::Context<ChangesPane>&) {});
  ui::Entity<TextField> field = new_diff_comment_field(cx.app());
  auto events =
      cx.subscribe_in(field, window,
                      [](ChangesPane&, const ui::Entity<TextField>&, const TextFieldEvent& e,
                         ui::Window&, ui::Context<ChangesPane>& c) {
                        // Finishing only emits; the field is not closed here. It stays until
                        // set_shown brings a record without `pending`, which is how a refused
                        // comment can keep its editor and text.
                        if (e.kind == TextFieldEvent::Submitted)
                          c.emit(ChangesPaneEvent{ReviewCommentFinished{true}});
                        if (e.kind == TextFieldEvent::Cancelled)
                          c.emit(ChangesPaneEvent{ReviewCommentFinished{false}});
                      });
  focus_text_field(field, window);
  // When there was an editor before, the optional still holds the emptied PaneField it was moved
  // out of, and this assignment replaces it.
  comment_field = PaneField{std::move(field), std::move(events)};
}

// Neither redraws nor opens an editor: the caller sees to the redraw, and calls
// open_comment_editor when a comment is started.
void ChangesPane::set_shown(ChangesShown s) {
  shown = std::move(s);
  // Tests the new record, so it has to follow the move. While `pending` stays set the field is
  // left alone, and a refresh of the diff or the git status does not lose a half-written comment.
  if (!shown.pending) comment_field.reset();
}

// Does nothing before the first render, since the field is made there.
void ChangesPane::clear_commit_message(ui::App& app) {
  if (commit_field) clear_text_field(commit_field->field, app);
}

// The order of the first steps matters: the field before git_box, which dereferences it, and the
// list update before the list element, whose callbacks index `list.items`.
ui::AnyElement ChangesPane::render(ui::Window& window, ui::Context<ChangesPane>& cx) {
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  if (!commit_field) commit_field = commit_message_field(window, cx);
  // Runs in each render but returns early when session, paths, line vectors and folds are the same
  // as last time.
  update_diff_pane_list(list, shown.files, shown.session, collapsed_files);
  ui::AnyElement body = empty_state(shown, c);
  if (!shown.files.empty()) {
    // The list calls this after render has returned, so the colours are captured by value. The
    // pane is held weakly, so the callback does not keep it alive; once the pane is gone the
    // update yields nothing and an empty div is drawn.
    auto render_item = [weak = cx.weak_entity(), c](std::size_t i, ui::Window&,
                                                    ui::App& app) -> ui::AnyElement {
      auto element =
          weak.update(app, [&](ChangesPane& p, ui::Context<ChangesPane>& cx) -> ui::AnyElement {
            return diff_item(p, i, c, cx);
          });
      return element ? std::move(*element) : ui::AnyElement(ui::div());
    };
    // Only reads the pane, and answers zero, an item not to be kept, once the pane is gone.
    auto version = [weak = cx.weak_entity()](std::size_t i, ui::App& app) -> std::uint64_t {
      const auto pane = weak.upgrade();
      return pane ? diff_item_version(pane->read(app), i) : 0;
    };
    // A flex child does not shrink below its content by default; the zero minimum height lets this
    // one do so, and the list scrolls inside it instead of pushing the git box out of view.
    body = ui::div().flex().flex_col().flex_1().min_h(ui::px(0)).child(
        ui::list(list.list.state, std::move(render_item))
            .keep_items(std::move(version))
            .id("diff-scroll")
            .size_full());
  }
  return ui::div()
      .id("diff-pane")
      .flex()
      .flex_col()
      .flex_1()
      .min_h(ui::px(0))
      .bg(c.surface_raised)
      .text_color(c.text)
      .child(header(*this, c, cx))
      .child(std::move(body))
      .child(git_box(*this, c, cx));
}

}  // namespace app
