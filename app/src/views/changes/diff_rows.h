#pragma once
// The rows of one changed file in the changes pane: hunks, numbered lines with their marks, the
// comments under the rows they are about, the comment editor and the 600-row cut.
#include "app/src/model/model_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>
#include <string>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct ChangesPane;

// d × 7.5 + 10 px for a largest line number of d digits (1 when no row has a number).
float diff_gutter_width(const std::vector<DiffLine>& rows);

// Row `row_index` of file `file_index` (one that has lines): a hunk header, or a numbered line
// with its mark, and under it the comments on that line and the editor while one is written
// there. Each row is an item of the pane's list of its own.
ui::AnyElement render_diff_row(const ChangesPane& pane, std::size_t file_index,
                               const DiffFileEntry& file, std::size_t row_index, float gutter,
                               const ViewColors& colors, ui::Context<ChangesPane>& cx);
// What a file's section says in place of its rows: "Binary file · {before} → {after}" for a file
// that is no text, or that its texts were past the budget of one read.
std::string diff_note_text(const DiffFileEntry& file);
ui::AnyElement render_diff_note(std::size_t file_index, const DiffFileEntry& file,
                                const ViewColors& colors);
// "{k} more lines not shown" under a file cut at its first rows.
ui::AnyElement render_diff_more(std::size_t file_index, const DiffFileEntry& file,
                                const ViewColors& colors);

}  // namespace app
