#pragma once
// The window's side of the changes pane: the pane made on its first frame and handed what it
// draws, and what its controls do beyond one command (the review comment editor opened and
// finished, the review sent, a commit from the message field, a push).
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ui {
class App;
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct ChangesPane;
struct Root;
struct TextField;

// "Commit", "Committing…"; "Push", "Push ↑3", "Pushing…".
std::string commit_label(const Root& root);
std::string push_label(const Root& root);
bool push_enabled(const Root& root);
// Why a push cannot go now (a git request runs, no status, a detached HEAD, no remote), in a
// person's words; none when it can.
std::optional<std::string> push_refusal(const Root& root);

// Opens the editor under the row (one editor at a time: another one's text is gone).
void start_review_comment(Root& root, std::string path, std::uint32_t line, bool removed,
                          ui::Window& window, ui::Context<Root>& cx);
// Closes the editor, adding its comment when `save` and its text is not blank; a refused
// comment leaves the editor open with its text and shows why.
void submit_review_comment(Root& root, bool save, ui::Window& window, ui::Context<Root>& cx);
// Sends the comments as one prompt; a refusal shows as a notice.
void submit_review(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Commits with the trimmed text when a status is known, the tree dirty, the text not blank and
// no git command runs; else nothing happens.
void submit_commit_message(Root& root, const std::string& text, ui::Window& window,
                           ui::Context<Root>& cx);

// The pane, made on first use; what the person does in it runs the changes' commands on the
// root.
const ui::Entity<ChangesPane>& changes_pane(Root& root, ui::Window& window, ui::Context<Root>& cx);
// The field of the comment being written, while its editor is open.
std::optional<ui::Entity<TextField>> review_comment_field(const Root& root, const ui::App& app);
// The pane handed the model's changes and the git requests as they stand, to be drawn.
ui::AnyElement render_diff_pane(Root& root, const ViewColors& colors, ui::Window& window,
                                ui::Context<Root>& cx);

}  // namespace app
