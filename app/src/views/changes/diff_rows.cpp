/*
 * Builds the elements for the rows of a changed file, the note drawn in place of rows, and the
 * line that counts rows past the cut. A row is drawn from the file's lines and from the comments
 * and pending comment in the pane's `shown` state. Nothing here changes that state: the add,
 * remove, cancel, save and send handlers emit a `ChangesPaneEvent`. A comment belongs to a row
 * when path, line number and side (removed or not) all agree, and the same three values go out
 * when a new one is started.
 */
#include "app/src/views/changes/diff_rows.h"

#include "app/src/core/actions.h"
#include "app/src/media/chip_labels.h"
#include "app/src/model/session_changes.h"
#include "app/src/settings/theme.h"
#include "app/src/views/changes/changes_pane.h"
#include "app/src/views/changes/diff_line.h"
#include "app/src/views/controls.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {
namespace {

std::string mono_font() { return std::string(Theme{}.mono_font); }

// The click handler is left to the caller, which chains `on_click` on the returned div. The id has
// to differ between buttons, so the remove buttons carry their comment's index.
ui::Div comment_button(const ViewColors& c, std::string id, std::string label, bool primary) {
  return ui::div()
      .id(std::move(id))
      .px(ui::rems(0.5f))
      .py(ui::px(2))
      .rounded(ui::px(6))
      .text_size(c.text_size(11.5f))
      .cursor_pointer()
      .when(primary,
            [&](ui::Div d) {
              return std::move(d).bg(c.accent).text_color(c.background).hover([&](auto s) {
                return std::move(s).bg(c.accent_strong);
              });
            })
      .when(!primary,
            [&](ui::Div d) {
              return std::move(d).text_color(c.muted_text).hover([&](auto s) {
                return std::move(s).text_color(c.text).bg(c.hover_overlay);
              });
            })
      .child(ui::text(std::move(label)));
}

// `index` is the comment's place in the pane's whole comment list, not among those of this line,
// because the remove event carries it and nothing else.
ui::AnyElement comment_box(const ReviewComment& comment, std::size_t index, const ViewColors& c,
                           ui::Context<ChangesPane>& cx) {
  auto remove = [index](ChangesPane&, const auto&, ui::Window&, ui::Context<ChangesPane>& cx) {
    cx.emit(ChangesPaneEvent{ReviewCommentRemoved{index}});
  };
  // The box sits in a column set in the mono font at a smaller size, so it sets the interface font
  // and its own text size again.
  return ui::div()
      .mx(ui::rems(0.75f))
      .my(ui::rems(0.25f))
      .px(ui::rems(0.75f))
      .py(ui::rems(0.5f))
      .flex()
      .flex_row()
      .items_start()
      .gap(ui::rems(0.5f))
      .rounded(ui::px(8))
      .border_1()
      .border_color(c.border)
      .bg(c.background)
      .font_family(std::string(Theme{}.ui_font))
      .text_size(c.text_size(12.5f))
      .child(ui::div()
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_w(ui::px(0))
                 .child(ui::div()
                            .text_size(c.text_size(11))
                            .text_color(c.muted_text)
                            .child(ui::text(fmt::format("Comment · line {}", comment.line))))
                 .child(ui::div().text_color(c.text).child(ui::text(comment.text))))
      .child(comment_button(c, fmt::format("diff-comment-remove-{}", index), "Remove", false)
                 .on_click(cx.listener(remove)));
}

// Cancel and save emit the same event with false or true, while the `SendReview` action emits one
// of its own. None of them carries the text, which stays in the field.
ui::AnyElement comment_editor(const PaneField& editor, const ViewColors& c,
                              ui::Context<ChangesPane>& cx) {
  auto cancel = [](ChangesPane&, const auto&, ui::Window&, ui::Context<ChangesPane>& cx) {
    cx.emit(ChangesPaneEvent{ReviewCommentFinished{false}});
  };
  auto save = [](ChangesPane&, const auto&, ui::Window&, ui::Context<ChangesPane>& cx) {
    cx.emit(ChangesPaneEvent{ReviewCommentFinished{true}});
  };
  auto send = [](ChangesPane&, const diff_review::SendReview&, ui::Window&,
                 ui::Context<ChangesPane>& cx) { cx.emit(ChangesPaneEvent{ReviewCommentSent{}}); };
  // The key context and the action handler sit on the box around the field, so a key bound to
  // `SendReview` in "DiffComment" is handled while the focus is inside it.
  return ui::div()
      .id("diff-comment-editor")
      .key_context("DiffComment")
      .on_action<diff_review::SendReview>(cx.listener(send))
      .mx(ui::rems(0.75f))
      .my(ui::rems(0.25f))
      .p(ui::rems(0.5f))
      .flex()
      .flex_col()
      .gap(ui::rems(0.5f))
      .rounded(ui::px(8))
      .border_1()
      .border_color(c.accent)
      .bg(c.background)
      .font_family(std::string(Theme{}.ui_font))
      .text_size(c.text_size(12.5f))
      .child(ui::div()
                 .px(ui::rems(0.5f))
                 .py(ui::rems(0.25f))
                 .rounded(ui::px(6))
                 .border_1()
                 .border_color(c.border)
                 .child(editor.field))
      .child(ui::div()
                 .flex()
                 .flex_row()
                 .justify_end()
                 .gap(ui::rems(0.25f))
                 .child(comment_button(c, "diff-comment-cancel", "Cancel", false)
                            .on_click(cx.listener(cancel)))
                 .child(comment_button(c, "diff-comment-save", "Add comment", true)
                            .on_click(cx.listener(save))));
}

}  // namespace

// One width serves both the old and the new column, so the larger of the two numberings decides.
// Missing numbers count as 0 and the search starts at 1, so there is at least one digit: a largest
// number of 120 gives 3 × 7.5 + 10 = 32.5, no numbers at all 17.5.
float diff_gutter_width(const std::vector<DiffLine>& rows) {
  std::uint64_t largest = 1;
  for (const DiffLine& r : rows)
    largest = std::max({largest, r.old_line.value_or(0), r.new_line.value_or(0)});
  return static_cast<float>(std::to_string(largest).size()) * 7.5f + 10;
}

// `file.lines` must be set and `row_index` below its size, as neither is checked.
ui::AnyElement render_diff_row(const ChangesPane& pane, std::size_t file_index,
                               const DiffFileEntry& file, std::size_t row_index, float gutter,
                               const ViewColors& c, ui::Context<ChangesPane>& cx) {
  const std::vector<DiffLine>& rows = *file.lines;
  const DiffLine& row = rows[row_index];
  // The file's rows read as one column: its padding above the first and below the last.
  const bool first = row_index == 0;
  // A file with more rows than the cut has no last row here, because the "more lines" element
  // follows and brings its own bottom padding. With a cut of 600, row 599 of exactly 600 is last;
  // with 5 more left out, none is.
  const bool last = row_index + 1 == std::min(rows.size(), kDrawnDiffRows) &&
                    rows.size() + file.rows_left_out <= kDrawnDiffRows;
  auto row_text = [&](ui::Div d) {
    return std::move(d)
        .font_family(mono_font())
        .text_size(c.text_size(11.5f))
        .line_height(ui::relative(1.55f));
  };
  auto column = [&] {
    return row_text(ui::div()
                        .flex()
                        .flex_col()
                        .when(first, [](ui::Div d) { return std::move(d).pt(ui::rems(0.25f)); })
                        .when(last, [](ui::Div d) { return std::move(d).pb(ui::rems(0.25f)); }));
  };
  // A hunk header returns before the numbers are read, so it gets no add button, comments or
  // editor.
  if (row.kind == DiffLineKind::Hunk)
    return column().child(ui::div()
                              .px(ui::rems(0.75f))
                              .py(ui::px(2))
                              .bg(c.code_background)
                              .text_size(c.text_size(10.5f))
                              .text_color(c.faint_text)
                              .child(ui::text(row.text)));
  const bool removed = row.kind == DiffLineKind::Removed;
  const bool added = row.kind == DiffLineKind::Added;
  // A removed row is known by its old number, an added or unchanged one by its new number. 0
  // stands for no number and switches off the button, the comments and the editor below.
  const std::uint32_t line =
      static_cast<std::uint32_t>((removed ? row.old_line : row.new_line).value_or(0));
  const std::string_view mark = removed ? "−" : added ? "+" : " ";
  const ui::Rgba mark_color = removed ? c.removed_text : added ? c.added_text : c.faint_text;
  // The button is shown by hovering its group, so the name holds both indices; a shared name would
  // tie rows together.
  const std::string group = fmt::format("diff-row-{}-{}", file_index, row_index);
  auto number = [](std::optional<std::uint64_t> n) {
    return n ? std::to_string(*n) : std::string();
  };
  // The row: its add button over the room the line leaves for it, and the line.
  ui::Div line_row =
      ui::div()
          .group(group)
          .when(removed, [&](ui::Div d) { return std::move(d).bg(c.removed_background); })
          .when(added, [&](ui::Div d) { return std::move(d).bg(c.added_background); });
  if (line > 0) {
    // The path, line and side are captured by copy, since the click comes after this function has
    // returned.
    auto start = [path = file.path, line, removed](ChangesPane&, const auto&, ui::Window&,
                                                   ui::Context<ChangesPane>& cx) {
      cx.emit(ChangesPaneEvent{ReviewCommentStarted{path, line, removed}});
    };
    // Placed absolutely, the button takes no room from the line: 2 px from the left and 16 wide,
    // it ends at 18, inside the 20 px that the line leaves free.
    std::move(line_row).child(
        icon_button(fmt::format("diff-comment-add-{}-{}", file_index, row_index),
                    {.size = 16, .radius = 4})
            .absolute()
            .top(ui::px(1))
            .left(ui::px(2))
            .bg(c.accent)
            .text_color(c.background)
            .text_size(c.text_size(11))
            .opacity(0)
            .group_hover(group, [](auto s) { return std::move(s).opacity(1); })
            .child(ui::text("+"))
            .on_click(cx.listener(start)));
  }
  // The text pointer shares ownership of the file's whole set of lines while pointing at this
  // row's string. No text is copied, and the lines stay alive as long as the drawn leaf holds it.
  std::move(line_row).child(diff_line(DiffLineCells{
      .old_number = number(row.old_line),
      .new_number = number(row.new_line),
      .mark = mark,
      .text = std::shared_ptr<const std::string>(file.lines, &row.text),
      .number_color = c.faint_text,
      .mark_color = mark_color,
      .gutter = gutter,
  }));
  // Most rows are the line alone; one that opens or ends its file, or holds comments or the
  // editor, is a column of them.
  const std::vector<ReviewComment>& comments = pane.shown.comments;
  const auto on_line = [&](const auto& at) {
    return at.path == file.path && at.line == line && at.removed == removed;
  };
  const auto& pending = pane.shown.pending;
  // The pending comment and its field are separate optional values and both are dereferenced, so
  // both must be present.
  const bool editing = line > 0 && pending && pane.comment_field && on_line(*pending);
  const bool commented = line > 0 && std::ranges::any_of(comments, on_line);
  // The column would have set the font and line height, so a bare line gets them here.
  if (!first && !last && !editing && !commented) return row_text(std::move(line_row));
  ui::Div item = column().child(std::move(line_row));
  // The loop runs over the full list to keep `k` the index that the remove event needs: if
  // comments 0 and 2 are on this line, their buttons send 0 and 2.
  if (commented)
    for (std::size_t k = 0; k < comments.size(); ++k)
      if (on_line(comments[k])) std::move(item).child(comment_box(comments[k], k, c, cx));
  if (editing) std::move(item).child(comment_editor(*pane.comment_field, c, cx));
  return item;
}

// A file that is not binary gets the budget text whatever its state, so the caller asks only for
// files drawn without rows.
std::string diff_note_text(const DiffFileEntry& file) {
  if (file.binary)
    return fmt::format("Binary file · {} → {}", format_byte_size(file.binary->before),
                       format_byte_size(file.binary->after));
  return fmt::format(
      "Not shown: the session's other changed files take the {} of text the pane reads at once",
      format_byte_size(kChangesTextBudget));
}

ui::AnyElement render_diff_note(std::size_t file_index, const DiffFileEntry& file,
                                const ViewColors& c) {
  return ui::div()
      .id(fmt::format("diff-note-{}", file_index))
      .px(ui::rems(0.75f))
      .py(ui::rems(0.5f))
      .text_size(c.text_size(11.5f))
      .text_color(c.muted_text)
      .child(ui::text(diff_note_text(file)));
}

// The count takes in the held rows past the cut and those never held: 700 held and 50 left out
// with a cut of 600 give 150. The subtraction is unsigned, so the sum must not be below the cut.
ui::AnyElement render_diff_more(std::size_t file_index, const DiffFileEntry& file,
                                const ViewColors& c) {
  const std::size_t rows = file.lines ? file.lines->size() : 0;
  return ui::div()
      .id(fmt::format("diff-more-{}", file_index))
      .px(ui::rems(0.75f))
      .pt(ui::rems(0.25f))
      .pb(ui::rems(0.5f))
      .font_family(mono_font())
      .text_size(c.text_size(11.5f))
      .line_height(ui::relative(1.55f))
      .text_color(c.muted_text)
      .child(ui::text(
          fmt::format("{} more lines not shown", rows + file.rows_left_out - kDrawnDiffRows)));
}

}  // namespace app
